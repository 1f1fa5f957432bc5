// Picture devices: an RGB image for PNG, an SVG generator and a PDF writer into
// memory, all at 96 units per inch so that a figure has the same layout in every
// format.
#include "picture_target.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {
// The constructor sets up one paint device by format, a painter draws on what Device() returns,
// and Save writes the result. SVG and PDF output gathers in buffer_ during painting, while the PNG
// is encoded from image_ only in Save.
constexpr int kDotsPerInch = 96;
}

PictureTarget::PictureTarget(int format, int width, int height) : format_(format) {
  buffer_.open(QIODevice::WriteOnly);
  switch (format) {
    case 1:
      svg_ = std::make_unique<QSvgGenerator>();
      svg_->setOutputDevice(&buffer_);
      svg_->setResolution(kDotsPerInch);
      svg_->setSize(QSize(width, height));
      svg_->setViewBox(QRect(0, 0, width, height));
      svg_->setTitle(QStringLiteral("Velmora plot"));
      break;
    case 2: {
      pdf_ = std::make_unique<QPdfWriter>(&buffer_);
      pdf_->setResolution(kDotsPerInch);
      pdf_->setCreator(QStringLiteral("Velmora"));
      pdf_->setTitle(QStringLiteral("Velmora plot"));
      // Points are 72 to the inch, so 960 pixels become 960 * 72 / 96 = 720 points; ExactMatch
      // stops Qt from substituting a standard size close to it.
      QPageSize page(QSizeF(width * 72.0 / kDotsPerInch, height * 72.0 / kDotsPerInch), QPageSize::Point,
                     QString(), QPageSize::ExactMatch);
      pdf_->setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
      break;
    }
    default:
      image_ = QImage(width, height, QImage::Format_RGB32);
      // QImage counts dots per metre: 96 / 0.0254 rounds to 3780.
      image_.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
      image_.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
      image_.fill(Qt::white);
      break;
  }
}

// Defined here because unique_ptr must see the complete Qt types, which the header only
// forward-declares.
PictureTarget::~PictureTarget() = default;

QPaintDevice* PictureTarget::Device() {
  if (svg_) return svg_.get();
  if (pdf_) return pdf_.get();
  return &image_;
}

bool PictureTarget::Save(const QString& path) {
  QByteArray bytes;
  if (format_ == 0) {
    QBuffer png(&bytes);
    png.open(QIODevice::WriteOnly);
    if (!image_.save(&png, "PNG")) return false;
  } else {
    bytes = buffer_.data();
  }
  // Tested before path is opened, so an empty result leaves an existing file untouched.
  if (bytes.isEmpty()) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
