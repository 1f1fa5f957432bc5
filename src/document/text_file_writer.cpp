// The temporary-file-and-rename writer behind every save and export.
#include "document/text_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

long failAfterSetting = -1;  // armed for the next file
long failAfter = -1;         // bytes the current file may still take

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
  size_t slash = target.rfind('/');
  size_t name = slash == std::string::npos ? target.size() : target.size() - slash - 1;
  if (name > kFileNameLimit)
    return "\nThe file name has " + std::to_string(name) + " characters; the limit is " +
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
  size_t slash = writer->target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : writer->target.substr(0, slash);
  std::string base = slash == std::string::npos ? writer->target : writer->target.substr(slash + 1);
  if (dir.empty()) dir = "/";
  // The temporary name is the file's own with a suffix; a name that leaves no
  // room for the suffix within the file system's limit gets a short one.
  if (base.size() > kFileNameLimit) return false;
  std::string pattern = dir + "/." + base + ".saving-XXXXXX";
  if (base.size() + 15 > kFileNameLimit) pattern = dir + "/.saving-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    writer->error = errno;
    return false;
  }
  writer->temp = name.data();
  if (fchmod(fd, mode) != 0 || !(writer->stream = fdopen(fd, "wb"))) {
    writer->error = errno;
    close(fd);
    unlink(writer->temp.c_str());
    writer->temp.clear();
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
  if (!writer->stream) {
    if (writer->temp.empty()) return false;
    bool renamed = !writer->failed && rename(writer->temp.c_str(), writer->target.c_str()) == 0;
    if (!renamed && !writer->error) writer->error = errno;
    if (!renamed) unlink(writer->temp.c_str());
    writer->temp.clear();
    return renamed;
  }
  bool ok = !writer->failed;
  auto step = [&](bool done) {
    if (!done) Fail(writer, errno);
    ok = done && ok;
  };
  step(fflush(writer->stream) == 0);
  step(fsync(fileno(writer->stream)) == 0);
  step(fclose(writer->stream) == 0);
  writer->stream = nullptr;
  if (ok) step(rename(writer->temp.c_str(), writer->target.c_str()) == 0);
  if (!ok) unlink(writer->temp.c_str());
  writer->temp.clear();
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
  if (!writer->temp.empty()) unlink(writer->temp.c_str());
  writer->temp.clear();
}

namespace text_file_testing {
void FailNextFileAfter(long bytes) { failAfterSetting = bytes; }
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
