// A fake "ffmpeg" put first on the PATH for the length of a test: it
// records the arguments it is given, writes a small output file and exits
// with the status the test chooses, so that the video encoding is checked
// without encoding anything.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QtGlobal>
#include <string>

#include "support/tempdir.h"

class FakeFfmpeg {
 public:
  // The script in a folder of its own, first on the PATH; "-version" ends
  // with status 0 unless `versionStatus` says otherwise.
  explicit FakeFfmpeg(int versionStatus = 0) : oldPath_(qgetenv("PATH")) {
    const QString script = QString::fromStdString(folder_ / "ffmpeg");
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral(
                   "#!/bin/bash\n"
                   "here=$(dirname \"$0\")\n"
                   "if [ \"$1\" = -version ]; then exit %1; fi\n"
                   "printf '%s\\0' \"$@\" > \"$here/arguments\"\n"
                   "echo 'first complaint' >&2\n"
                   "echo 'last complaint' >&2\n"
                   "if [ ! -e \"$here/empty\" ]; then printf video > \"${@: -1}\"; fi\n"
                   "exit $(cat \"$here/status\" 2>/dev/null || echo 0)\n")
                   .arg(versionStatus)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QByteArray::fromStdString(folder_.path()) + ":" + oldPath_);
  }
  ~FakeFfmpeg() { qputenv("PATH", oldPath_); }
  FakeFfmpeg(const FakeFfmpeg&) = delete;
  FakeFfmpeg& operator=(const FakeFfmpeg&) = delete;

  // The status of the encoding runs from now on.
  void exitWith(int status) { writeFile("status", QByteArray::number(status)); }
  // The encoding runs leave their output file empty from now on.
  void leaveOutputEmpty() { writeFile("empty", QByteArray()); }

  // The arguments of the last encoding run, each whole; empty when none ran.
  QStringList arguments() const {
    QFile file(QString::fromStdString(folder_ / "arguments"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList result;
    for (const QByteArray& argument : file.readAll().split('\0'))
      result.append(QString::fromUtf8(argument));
    result.removeLast();  // after the last terminator
    return result;
  }

 private:
  void writeFile(const std::string& name, const QByteArray& content) {
    QFile file(QString::fromStdString(folder_ / name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
  }

  QByteArray oldPath_;
  TempDir folder_;
};
