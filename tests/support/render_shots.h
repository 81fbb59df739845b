#pragma once
// Where the end-to-end render tests put their PNGs: a temporary folder that
// goes with the test, or, with TOVLIN_RENDER_SHOTS set to a folder, that
// folder, so the images are kept to look at.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace tovlin::test {

class RenderShots {
 public:
  // The images to look at.
  QString dir() const {
    const QString keep = qEnvironmentVariable("TOVLIN_RENDER_SHOTS");
    if (!keep.isEmpty()) QDir().mkpath(keep);
    return keep.isEmpty() ? tmp_.path() : keep;
  }
  // Files that are never kept.
  QString scratch() const { return tmp_.path(); }

 private:
  QTemporaryDir tmp_;
};

}  // namespace tovlin::test
