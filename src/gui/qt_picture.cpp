// Picture files of the program: the canvas paints straight onto the picture's
// device with the screen's font, measured for that device.
#include <map>

#include "gui/picture/picture_target.h"
#include "gui/qt_backend.h"
#include "platform/picture.h"

namespace {
std::map<Canvas*, std::unique_ptr<PictureTarget>> targets;
}

Canvas* BeginPicture(PictureFormat format, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto target = std::make_unique<PictureTarget>(static_cast<int>(format), width, height);
  auto* canvas = new Canvas;
  canvas->ownPainter = std::make_unique<QPainter>(target->Device());
  if (!canvas->ownPainter->isActive()) {
    delete canvas;
    return nullptr;
  }
  InitCanvas(canvas, canvas->ownPainter.get(), target->Device());
  targets[canvas] = std::move(target);
  return canvas;
}

bool FinishPicture(Canvas* canvas, const char* path) {
  auto it = targets.find(canvas);
  if (it == targets.end()) return false;
  canvas->ownPainter->end();
  bool saved = it->second->Save(QtText(path));
  targets.erase(it);
  delete canvas;
  return saved;
}
