// The temporary-file-and-rename writer behind every save and export.
#include "document/text_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

long failAfterSetting = -1;  // armed for the next file
long failAfter = -1;         // bytes the current file may still take
bool namedOnly = false;
void (*commitPause)(const char*) = nullptr;

// Read by signal handlers: whether a target was replaced, and the named
// temporary file in the making.
volatile sig_atomic_t committed = 0;
char pending[PATH_MAX + 32];

// When this process started, near enough: a hidden temporary file last written
// before it belongs to a save that can no longer finish.
const struct timespec processStart = [] {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

// Holds SIGINT and SIGTERM back for the span of one object, so that a handler
// never sees a half-made name or a half-done replacement.
struct HeldSignals {
  sigset_t previous;
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigprocmask(SIG_BLOCK, &held, &previous);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
};

void SetPending(const std::string& path) {
  size_t n = path.size() < sizeof pending - 1 ? path.size() : sizeof pending - 1;
  memcpy(pending, path.data(), n);
  pending[n] = '\0';
}

// The folder of a target ("." for a bare name, "/" at the root) and its name.
void SplitTarget(const std::string& target, std::string* dir, std::string* base) {
  size_t slash = target.rfind('/');
  *dir = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : target.substr(0, slash);
  *base = slash == std::string::npos ? target : target.substr(slash + 1);
}

// The hidden name of a temporary file of target base in dir: the file's own
// name with a suffix, or a short one when the suffix would push the name past
// the file system's limit.
std::string HiddenPrefix(const std::string& dir, const std::string& base) {
  if (base.size() + 15 > kFileNameLimit) return dir + "/.saving-";
  return dir + "/." + base + ".saving-";
}

bool Older(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes what killed saves of this target left: hidden temporary files last
// written before this process started. Newer ones may be another running save's.
void RemoveStaleTemporaries(const std::string& dir, const std::string& base) {
  std::string prefix = HiddenPrefix(dir, base).substr(dir.size() + 1);
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (struct dirent* e = readdir(d)) {
    if (strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0 || strlen(e->d_name) != prefix.size() + 6) continue;
    std::string path = dir + "/" + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && Older(st.st_mtim, processStart))
      unlink(path.c_str());
  }
  closedir(d);
}

// A name for the hidden link of a finished file, not yet taken in its folder.
std::string FreshHiddenName(const std::string& prefix, unsigned attempt) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t v = static_cast<uint64_t>(now.tv_nsec) * 2654435761u ^ static_cast<uint64_t>(getpid()) << 20 ^ attempt;
  std::string name = prefix;
  for (int i = 0; i < 6; ++i, v /= 62) name += kLetters[v % 62];
  return name;
}

// Opens a nameless file in dir; -1 (errno set) when the file system does not
// offer them, or when a finished one could not be given a name afterwards.
int OpenUnnamed(const std::string& dir, mode_t mode) {
  if (namedOnly || access("/proc/self/fd", X_OK) != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

// Gives the nameless file its place: linked as the target when there was none,
// else linked under a hidden name and renamed over the target, which replaces
// it in one step. False with errno set.
bool LinkIntoPlace(int fd, const std::string& target) {
  std::string source = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != EEXIST) return false;
  std::string dir, base;
  SplitTarget(target, &dir, &base);
  std::string prefix = HiddenPrefix(dir, base);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string hidden = FreshHiddenName(prefix, attempt);
    if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (commitPause) commitPause("linked");
    if (rename(hidden.c_str(), target.c_str()) == 0) return true;
    int error = errno;
    unlink(hidden.c_str());
    errno = error;
    return false;
  }
  errno = EEXIST;
  return false;
}

// Replaces the target by the finished temporary file; false with errno set.
bool CommitTemporary(TextFileWriter* writer) {
  if (commitPause) commitPause("complete");
  HeldSignals held;
  bool done = writer->unnamed >= 0 ? LinkIntoPlace(writer->unnamed, writer->target)
                                   : rename(writer->temp.c_str(), writer->target.c_str()) == 0;
  if (done) committed = 1;
  pending[0] = '\0';
  return done;
}

void ReleaseTemporary(TextFileWriter* writer) {
  HeldSignals held;
  if (!writer->temp.empty()) unlink(writer->temp.c_str());
  writer->temp.clear();
  pending[0] = '\0';
  if (writer->unnamed >= 0) close(writer->unnamed);
  writer->unnamed = -1;
}

// The permissions a plain fopen would have given a new file.
mode_t DefaultFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Keeps the first failure's reason; later ones usually follow from it.
void Fail(TextFileWriter* writer, int error) {
  if (!writer->error) writer->error = error;
  writer->failed = true;
}

void WriteBytes(TextFileWriter* writer, const char* data, size_t size) {
  if (writer->failed || size == 0) return;
  if (failAfter >= 0) {
    if (static_cast<long>(size) > failAfter) {
      Fail(writer, ENOSPC);  // what a full disk would say
      return;
    }
    failAfter -= static_cast<long>(size);
  }
  if (fwrite(data, 1, size, writer->stream) != size) Fail(writer, errno);
}

}  // namespace

std::string CreateFileProblem(const char* path) {
  std::string target = path ? path : "";
  std::string dir, base;
  SplitTarget(target, &dir, &base);
  if (base.size() > kFileNameLimit)
    return "\nThe file name has " + std::to_string(base.size()) + " characters; the limit is " +
           std::to_string(kFileNameLimit) + ".";
  if (target.size() >= PATH_MAX)
    return "\nThe path has " + std::to_string(target.size()) + " characters; the limit is " +
           std::to_string(PATH_MAX - 1) + ".";
  return "";
}

bool BeginTextFile(TextFileWriter* writer, const char* path) {
  writer->stream = nullptr;
  writer->failed = false;
  writer->error = 0;
  writer->target = path ? path : "";
  writer->temp.clear();
  writer->unnamed = -1;
  failAfter = failAfterSetting;
  failAfterSetting = -1;
  if (writer->target.empty()) return false;
  // Replacing a link replaces what it points to, as writing through it would.
  mode_t mode = DefaultFileMode();
  struct stat st;
  if (stat(writer->target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      writer->error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    char* resolved = realpath(writer->target.c_str(), nullptr);
    if (resolved) {
      writer->target = resolved;
      free(resolved);
    }
    mode = st.st_mode & 07777;
  }
  std::string dir, base;
  SplitTarget(writer->target, &dir, &base);
  if (base.size() > kFileNameLimit) return false;
  RemoveStaleTemporaries(dir, base);
  int fd = OpenUnnamed(dir, mode);
  if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    writer->error = errno;
    return false;
  }
  if (fd >= 0) {
    // A second descriptor keeps the file alive for its link even when the
    // caller closes the stream itself.
    writer->unnamed = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (writer->unnamed < 0) {
      writer->error = errno;
      close(fd);
      return false;
    }
  } else {
    std::string pattern = HiddenPrefix(dir, base) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    HeldSignals held;
    fd = mkstemp(name.data());
    if (fd < 0) {
      writer->error = errno;
      return false;
    }
    writer->temp = name.data();
    SetPending(writer->temp);
  }
  if (fchmod(fd, mode) != 0 || !(writer->stream = fdopen(fd, "wb"))) {
    writer->error = errno;
    close(fd);
    ReleaseTemporary(writer);
    return false;
  }
  return true;
}

void WriteText(TextFileWriter* writer, const char* format, ...) {
  if (writer->failed || !writer->stream) return;
  char small[4096];
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::vector<char> large;
  const char* text = small;
  if (n < 0) {
    writer->failed = true;
  } else if (static_cast<size_t>(n) >= sizeof small) {
    large.resize(static_cast<size_t>(n) + 1);
    vsnprintf(large.data(), large.size(), format, copy);
    text = large.data();
  }
  va_end(copy);
  if (n <= 0) return;
  const char* start = text;
  const char* end = text + n;
  for (const char* p = text; p < end; ++p) {
    if (*p != '\n') continue;
    WriteBytes(writer, start, static_cast<size_t>(p - start));
    WriteBytes(writer, "\r\n", 2);
    start = p + 1;
  }
  WriteBytes(writer, start, static_cast<size_t>(end - start));
}

bool FinishTextFile(TextFileWriter* writer) {
  if (writer->temp.empty() && writer->unnamed < 0) return false;
  bool ok = !writer->failed;
  auto step = [&](bool done) {
    if (!done) Fail(writer, errno);
    ok = done && ok;
  };
  if (writer->stream) {
    step(fflush(writer->stream) == 0);
    step(fsync(fileno(writer->stream)) == 0);
    step(fclose(writer->stream) == 0);
    writer->stream = nullptr;
  } else if (ok && writer->unnamed >= 0) {
    // Closed by the caller: written, but not yet known to be on the disk.
    step(fsync(writer->unnamed) == 0);
  }
  if (ok) step(CommitTemporary(writer));
  if (ok) writer->temp.clear();
  ReleaseTemporary(writer);
  return ok;
}

std::string TextFileFailure(const TextFileWriter& writer) {
  return writer.error ? strerror(writer.error) : "the file could not be written";
}

std::string CannotCreateMessage(const TextFileWriter& writer, const char* path) {
  std::string problem = CreateFileProblem(path);
  if (!problem.empty()) return "Can't create file" + problem;
  return std::string("Can't create file ") + (path ? path : "") + ":\n" + TextFileFailure(writer) + ".";
}

void AbandonTextFile(TextFileWriter* writer) {
  if (writer->stream) fclose(writer->stream);
  writer->stream = nullptr;
  ReleaseTemporary(writer);
}

bool TextFileCommitted() { return committed != 0; }

const char* PendingTextFile() { return pending; }

namespace text_file_testing {
void FailNextFileAfter(long bytes) { failAfterSetting = bytes; }
void UseNamedTemporaryFiles(bool named) { namedOnly = named; }
void SetCommitPause(void (*pause)(const char* stage)) { commitPause = pause; }
}  // namespace text_file_testing

std::string OneLineValue(const char* text) {
  if (!strpbrk(text, "\r\n")) return text;
  std::string joined, line;
  auto flush = [&]() {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty()) joined += (joined.empty() ? "" : "; ") + line;
    line.clear();
  };
  for (const char* c = text; *c; ++c) {
    if (*c == '\r' || *c == '\n')
      flush();
    else
      line += *c;
  }
  flush();
  return joined;
}
