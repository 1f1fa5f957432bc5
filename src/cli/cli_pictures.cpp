/*
 * Finds the picture module on disk, binds three functions from it by name, and hands the headless
 * backend two callbacks that forward to them. Both callbacks go through LoadModule, which makes
 * one attempt per process and keeps the outcome in the shared module record. Install comes before
 * the drawing and release after it; in a build without VELMORA_CLI_PICTURES both are empty.
 */
#include "cli/cli_messages.h"
#include "cli/cli_pictures.h"

#ifdef VELMORA_CLI_PICTURES

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/headless/headless_printer.h"

namespace {

using WriteFunction = bool (*)(const Canvas*, int, int, int, const char*);
using MeasureFunction = CanvasTextSize (*)(int, const char*);
using ReleaseFunction = void (*)();

struct PictureModule {
  bool tried = false;
  void* handle = nullptr;
  WriteFunction write = nullptr;
  MeasureFunction measure = nullptr;
  ReleaseFunction release = nullptr;
};

PictureModule module;

std::string ExecutableDirectory() {
  // readlink writes no terminating zero, so the string is built from the returned length.
  // "/opt/x/bin/tool" gives "/opt/x/bin".
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.find_last_of('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

// Beside the program in a build tree; in the library folder once installed.
void* OpenModule() {
  const std::string dir = ExecutableDirectory();
  const std::string candidates[] = {dir + "/" VELMORA_PICTURES_MODULE,
                                    dir + "/../" VELMORA_PICTURES_INSTALL_DIR "/" VELMORA_PICTURES_MODULE};
  std::string errors;
  for (const std::string& path : candidates) {
    // A candidate that isn't there is passed over silently; errors collects only files that exist
    // but would not load.
    if (access(path.c_str(), F_OK) != 0) continue;
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not in the
    // middle of a drawing.
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    errors += dlerror();
  }
  CliMessagef("", "pictures are not available (%s)",
          errors.empty() ? VELMORA_PICTURES_MODULE " not found" : errors.c_str());
  return nullptr;
}

bool LoadModule() {
  if (!module.tried) {
    // Set before the attempt, so a failed load is reported once and not at each text measured.
    module.tried = true;
    module.handle = OpenModule();
    if (module.handle) {
      module.write = reinterpret_cast<WriteFunction>(dlsym(module.handle, "VelmoraWriteRecordedPicture"));
      module.measure = reinterpret_cast<MeasureFunction>(dlsym(module.handle, "VelmoraMeasureRecordedText"));
      module.release = reinterpret_cast<ReleaseFunction>(dlsym(module.handle, "VelmoraReleaseRecordedPictures"));
    }
  }
  // A module lacking one of the three functions counts as unavailable.
  return module.write && module.measure && module.release;
}

}  // namespace

void InstallPictureModule() {
  headless::SetPictureWriter([](const Canvas& recording, PictureFormat format, int width, int height, const char* path) {
    return LoadModule() && module.write(&recording, static_cast<int>(format), width, height, path);
  });
  headless::SetTextMeasure([](CanvasFont font, const char* utf8) {
    // Without the module, text still gets an extent, from the fixed measure.
    if (LoadModule()) return module.measure(static_cast<int>(font), utf8);
    return FixedTextExtent(font, utf8);
  });
}

void ReleasePictureModule() {
  // The callbacks go first, so nothing can call into the module once it has released its side. The
  // pointer is tested directly, not through LoadModule, which would load the module just to end
  // it.
  headless::SetPictureWriter(nullptr);
  headless::SetTextMeasure(nullptr);
  // Qt is ended before the static destructors run; the module stays mapped.
  if (module.release) module.release();
}

#else

void InstallPictureModule() {}
void ReleasePictureModule() {}

#endif
