// A paint device for a picture file (PNG image, SVG drawing or PDF page) of a
// size in pixels at 96 per inch, and the safe save of its bytes. Shared by the
// program's pictures and velmora-cli's.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QPaintDevice>
#include <QString>
#include <memory>

class QPdfWriter;
class QSvgGenerator;

class PictureTarget {
 public:
  // format: 0 PNG, 1 SVG, 2 PDF (the order of PictureFormat).
  PictureTarget(int format, int width, int height);
  ~PictureTarget();
  QPaintDevice* Device();
  // Call after the painter has ended. Writes through a temporary file that is
  // renamed at the end; false when anything failed.
  bool Save(const QString& path);

 private:
  int format_;
  QImage image_;
  QBuffer buffer_;
  std::unique_ptr<QSvgGenerator> svg_;
  std::unique_ptr<QPdfWriter> pdf_;
};
