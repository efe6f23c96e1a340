// Video recording: frames captured by calling the capture step, the
// encoder run through a fake ffmpeg that records its arguments, the
// outcome on success and failure, and one real encode checked with
// ffprobe.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <filesystem>
#include <sys/stat.h>

#include "app/render/vdxcreatevideodialog.h"
#include "app/render/vdxrenderingvideo.h"
#include "app/render/vdxrenderingvideothread.h"
#include "app/render/viewercanvasgl.h"
#include "support/fakeffmpeg.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

namespace {

// Accepts the video file dialog with `name` typed (in its folder), after
// choosing the filter when one is given as the user would.
std::function<int(QDialog&)> saveVideoAs(const QString& name, const QString& filter = QString()) {
  return [name, filter](QDialog& d) {
    auto& dialog = dynamic_cast<QFileDialog&>(d);
    if (!filter.isEmpty()) {
      dialog.selectNameFilter(filter);
      emit dialog.filterSelected(filter);
    }
    dialog.setDirectory(QFileInfo(name).absolutePath());
    dialog.selectFile(QFileInfo(name).fileName());
    return static_cast<int>(QDialog::Accepted);
  };
}

QStringList framesIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

class VideoTest : public ::testing::Test {
 protected:
  VideoTest() {
    canvas_.resize(161, 121);
    canvas_.show();
    QApplication::processEvents();
    video_.initialize(canvas_);
  }

  // Starts a recording and captures `frames` frames.
  void record(int frames) {
    video_.runVideo();
    for (int k = 0; k < frames; ++k) video_.saveImage();
  }

  QString target(const QString& name) const {
    return QString::fromStdString(folder_.path()) + "/" + name;
  }

  TempDir folder_;
  ViewerCanvasGL canvas_;
  VDXRenderingVideo video_;
};

// The thread's own frame: the image and index set before start() are
// written as the folder's file of that index, or noted as failed when the
// folder is missing; clean-up removes what it wrote.
TEST(VideoThreadTest, TheThreadWritesTheFrameItWasGiven) {
  TempDir folder;
  QImage image(6, 4, QImage::Format_RGB888);
  image.fill(QColor(10, 20, 30));
  image.setPixelColor(5, 3, QColor(200, 100, 0));
  const struct {
    const char* folder;
    bool exists;
  } cases[] = {{"frames", true}, {"missing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const QString frames = QString::fromStdString(folder.path()) + "/" + c.folder;
    if (c.exists) QDir().mkpath(frames);
    const QString home = QString::fromStdString(folder.path());
    VDXRenderingVideoThread writer;
    EXPECT_EQ(writer.parent(), nullptr);
    writer.setTmpDir(frames);
    writer.setHomeDir(home);
    EXPECT_EQ(writer.getHomeDir(), home);
    writer.setImage(image);
    writer.setFrameIndex(12);
    QSignalSpy finished(&writer, &QThread::finished);
    writer.start();
    ASSERT_TRUE(writer.wait(QDeadlineTimer(30000)));
    EXPECT_EQ(finished.count(), 1);
    const QString file = frames + "/0012.png";
    if (!c.exists) {
      EXPECT_EQ(writer.failedFrame(), file);
      continue;
    }
    EXPECT_TRUE(writer.failedFrame().isEmpty());
    EXPECT_EQ(framesIn(frames), QStringList{"0012.png"});
    const QImage written(file);
    ASSERT_EQ(written.size(), QSize(6, 4));
    EXPECT_EQ(written.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(written.pixelColor(5, 3), QColor(200, 100, 0));
    writer.cleanTempDirectory();
    EXPECT_FALSE(QFileInfo::exists(frames));
  }
}

TEST_F(VideoTest, FramesAreNumberedAndTimedByTheRate) {
  EXPECT_EQ(VDXRenderingVideoThread::frameFile("d", 0), "d/0000.png");
  EXPECT_EQ(VDXRenderingVideoThread::frameFile("d", 9999), "d/9999.png");
  EXPECT_EQ(VDXRenderingVideoThread::frameFile("d", 10000), "d/10000.png");
  ASSERT_NE(video_.dialog(), nullptr);
  EXPECT_EQ(video_.dialog()->windowTitle(), "Create Video Dialog");
  QStringList groups;
  for (QGroupBox* const group : video_.dialog()->findChildren<QGroupBox*>())
    groups.append(group->title());
  EXPECT_EQ(groups, (QStringList{"Frame per seconds", "Informations"}));
  EXPECT_EQ(video_.frameRate(), 20);
  ScriptedPrompter prompter;
  record(100);
  EXPECT_TRUE(video_.isRecording());
  EXPECT_EQ(video_.findChild<QTimer*>()->interval(), 50);
  QStringList labels;
  for (QLabel* const label : video_.dialog()->findChildren<QLabel*>()) labels.append(label->text());
  EXPECT_TRUE(labels.contains("100"));
  EXPECT_TRUE(labels.contains("5"));
  const QString folder = video_.temporaryDirectory();
  video_.cleanVideo();
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_FALSE(video_.isRecording());
}

// The arguments arrive whole, however the names look, and the video
// takes its name only once the encoder succeeded.
TEST_F(VideoTest, TheEncoderGetsItsArgumentsWholeAndTheVideoItsName) {
  FakeFfmpeg ffmpeg;
  ScriptedPrompter prompter;
  // Qt's file dialog splits a typed name at double quotes, so those are in
  // the folder's name.
  QDir().mkpath(target("my \"films\""));
  const QString name = target("my \"films\"/a 'c' $d; e.avi");
  prompter.dialogs.push_back(saveVideoAs(name));
  record(3);
  const QString frames = video_.temporaryDirectory();
  video_.stopVideo();

  const QStringList arguments = ffmpeg.arguments();
  ASSERT_EQ(arguments.size(), 19);
  const QString output = arguments.last();
  EXPECT_EQ(arguments.mid(0, 18),
            (QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-framerate", "20",
                         "-start_number", "0", "-i", frames + "/%04d.png", "-an", "-b:v",
                         "10000k", "-r", "20", "-pix_fmt", "yuv420p", "-y"}));
  EXPECT_EQ(QFileInfo(output).absolutePath(), target("my \"films\""));
  EXPECT_TRUE(QFileInfo(output).fileName().startsWith(".a 'c' $d; e.")) << output.toStdString();
  EXPECT_TRUE(output.endsWith(".avi"));
  EXPECT_FALSE(QFileInfo::exists(output));
  QFile video(name);
  ASSERT_TRUE(video.open(QIODevice::ReadOnly));
  EXPECT_EQ(video.readAll(), "video");
  EXPECT_FALSE(QFileInfo::exists(frames));
  EXPECT_TRUE(prompter.askedOf("message").empty());
  ASSERT_EQ(prompter.askedOf("dialog").size(), 1u);
  EXPECT_EQ(prompter.askedOf("dialog")[0].title, "Save video as...");
}

// The umask of the process for the length of a test.
class VideoUmaskScope {
 public:
  explicit VideoUmaskScope(mode_t mask) : old_(::umask(mask)) {}
  ~VideoUmaskScope() { ::umask(old_); }
  VideoUmaskScope(const VideoUmaskScope&) = delete;
  VideoUmaskScope& operator=(const VideoUmaskScope&) = delete;

 private:
  mode_t old_;
};

// A new video has the mode of any new file (0666 less the umask), and one
// that replaces a file keeps that file's mode.
TEST_F(VideoTest, TheVideoHasTheModeOfANewFileOrOfTheFileItReplaces) {
  FakeFfmpeg ffmpeg;
  const VideoUmaskScope umask(022);
  const QString fresh = target("fresh.avi");
  const QString replaced = target("replaced.avi");
  QFile(replaced).open(QIODevice::WriteOnly);
  std::filesystem::permissions(replaced.toStdString(), std::filesystem::perms(0640));
  for (const QString& name : {fresh, replaced}) {
    ScriptedPrompter prompter;
    prompter.dialogs.push_back(saveVideoAs(name));
    record(2);
    video_.stopVideo();
    EXPECT_TRUE(prompter.askedOf("message").empty());
  }
  EXPECT_EQ(std::filesystem::status(fresh.toStdString()).permissions(),
            std::filesystem::perms(0644));
  EXPECT_EQ(std::filesystem::status(replaced.toStdString()).permissions(),
            std::filesystem::perms(0640));
  QFile video(replaced);
  ASSERT_TRUE(video.open(QIODevice::ReadOnly));
  EXPECT_EQ(video.readAll(), "video");
  EXPECT_EQ(QDir(QString::fromStdString(folder_.path())).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"fresh.avi", "replaced.avi"}));
}

// MPEG-1 takes only fixed rates: 15 frames per second become a 25 fps
// stream of the same duration.
TEST_F(VideoTest, MpegOneGetsAFixedRateAndTheFilterGivesTheSuffix) {
  FakeFfmpeg ffmpeg;
  ScriptedPrompter prompter;
  prompter.dialogs.push_back(saveVideoAs(target("clip"), "*.mpg"));
  video_.setFrame(15);
  record(2);
  video_.stopVideo();
  const QStringList arguments = ffmpeg.arguments();
  ASSERT_EQ(arguments.size(), 19);
  EXPECT_EQ(arguments[5], "15");
  EXPECT_EQ(arguments[14], "25");
  EXPECT_TRUE(QFileInfo::exists(target("clip.mpg")));
  EXPECT_EQ(VDXRenderingVideoThread::encoderArguments("d", 30, "x.MPEG")[14], "30");
  EXPECT_EQ(VDXRenderingVideoThread::encoderArguments("d", 26, "x.mov")[14], "26");
}

// A failing encoder leaves every frame and the old file, removes its own
// output and tells where the frames are, with the end of its complaints.
TEST_F(VideoTest, AFailedEncodingKeepsTheFramesAndTheTarget) {
  FakeFfmpeg ffmpeg;
  const QString name = target("kept.avi");
  {
    QFile old(name);
    old.open(QIODevice::WriteOnly);
    old.write("old");
  }
  for (const bool empty : {false, true}) {
    if (empty) {
      ffmpeg.exitWith(0);
      ffmpeg.leaveOutputEmpty();
    } else {
      ffmpeg.exitWith(1);
    }
    ScriptedPrompter prompter;
    prompter.dialogs.push_back(saveVideoAs(name));
    record(4);
    const QString frames = video_.temporaryDirectory();
    video_.stopVideo();
    EXPECT_EQ(framesIn(frames),
              (QStringList{"0000.png", "0001.png", "0002.png", "0003.png"}));
    QFile kept(name);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
    EXPECT_FALSE(QFileInfo::exists(ffmpeg.arguments().last()));
    ASSERT_EQ(prompter.askedOf("message").size(), 1u);
    const ScriptedPrompter::Question box = prompter.askedOf("message")[0];
    EXPECT_EQ(box.title, "Video");
    EXPECT_EQ(box.text, QStringLiteral("Video encoding failed (exit code %1).\n\n"
                                       "first complaint\nlast complaint\n\n"
                                       "The frames are kept in %2.")
                            .arg(empty ? 0 : 1)
                            .arg(frames));
    QDir(frames).removeRecursively();
  }
}

TEST_F(VideoTest, CancellingRemovesTheFramesAndARecordingStartsFromZeroAgain) {
  FakeFfmpeg ffmpeg;
  ScriptedPrompter prompter;
  record(3);
  const QString first = video_.temporaryDirectory();
  video_.stopVideo();  // the file dialog cancelled
  EXPECT_FALSE(QFileInfo::exists(first));
  EXPECT_TRUE(ffmpeg.arguments().isEmpty());

  prompter.dialogs.push_back([&](QDialog&) {
    EXPECT_EQ(framesIn(video_.temporaryDirectory()), (QStringList{"0000.png", "0001.png"}));
    return static_cast<int>(QDialog::Rejected);
  });
  record(2);
  EXPECT_NE(video_.temporaryDirectory(), first);
  EXPECT_EQ(QFileInfo(video_.temporaryDirectory()).permissions() & 0x0077, 0);
  video_.stopVideo();
}

TEST_F(VideoTest, DestroyingTheRecorderRemovesTheFramesOfARecording) {
  QString frames;
  {
    ViewerCanvasGL canvas;
    canvas.resize(40, 30);
    VDXRenderingVideo recorder;
    recorder.initialize(canvas);
    recorder.runVideo();
    recorder.saveImage();
    frames = recorder.temporaryDirectory();
    EXPECT_TRUE(QFileInfo::exists(frames));
  }
  EXPECT_FALSE(QFileInfo::exists(frames));
}

// Every frame has the first frame's size made even, the view being cut
// or padded.
TEST_F(VideoTest, FramesKeepTheFirstFramesEvenSize) {
  FakeFfmpeg ffmpeg;
  ffmpeg.exitWith(1);
  ScriptedPrompter prompter;
  prompter.dialogs.push_back(saveVideoAs(target("sizes.avi")));
  canvas_.resize(641, 481);
  video_.runVideo();
  video_.saveImage();
  canvas_.resize(700, 500);
  video_.saveImage();
  canvas_.resize(300, 200);
  video_.saveImage();
  const QString frames = video_.temporaryDirectory();
  video_.stopVideo();
  for (const QString& frame : framesIn(frames))
    EXPECT_EQ(QImage(frames + "/" + frame).size(), QSize(640, 480)) << frame.toStdString();
  EXPECT_EQ(QImage(frames + "/0002.png").pixelColor(500, 300), QColor(0, 0, 0));
  QDir(frames).removeRecursively();
}

TEST_F(VideoTest, AFrameThatCannotBeWrittenStopsTheRecording) {
  FakeFfmpeg ffmpeg;
  ScriptedPrompter prompter;
  video_.runVideo();
  const QString frames = video_.temporaryDirectory();
  QDir(frames).removeRecursively();
  prompter.dialogs.push_back([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  // The writer is told of the first failure before it takes a second frame,
  // and a full queue makes the capture wait for it.
  const int enough = 2 + static_cast<int>(VDXRenderingVideoThread::kQueueLength);
  for (int k = 0; k < enough && video_.isRecording(); ++k) video_.saveImage();
  EXPECT_FALSE(video_.isRecording());
  ASSERT_GE(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].text,
            "Cannot write frame " + frames + "/0000.png; recording stopped.");
  EXPECT_EQ(prompter.askedOf("dialog").size(), 1u);  // then as Stop: the file dialog
}

TEST_F(VideoTest, NoFolderForTheFramesMeansNoRecording) {
  const QByteArray tmp = qgetenv("TMPDIR");
  const QString notAFolder = target("file");
  QFile(notAFolder).open(QIODevice::WriteOnly);
  qputenv("TMPDIR", notAFolder.toUtf8());
  ScriptedPrompter prompter;
  video_.runVideo();
  if (tmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", tmp);
  EXPECT_FALSE(video_.isRecording());
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].text,
            "Cannot create a temporary folder for the frames.");
}

// The installed ffmpeg turns ten frames of a 161 x 121 view at 20 frames
// per second into a video of ten 160 x 120 frames at 20 per second (a
// loaded X server has been seen to give the window another size: the
// frames then take that size, cropped to even sides).
TEST_F(VideoTest, ARealEncodingGivesTheFramesAtTheRate) {
  const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
  ASSERT_FALSE(ffprobe.isEmpty());
  ASSERT_TRUE(VDXRenderingVideoThread::encoderAvailable());
  ScriptedPrompter prompter;
  const QString name = target("real video.avi");
  prompter.dialogs.push_back(saveVideoAs(name));
  const QSize shown = canvas_.grabFramebuffer().size();
  record(10);
  video_.stopVideo();
  ASSERT_TRUE(prompter.askedOf("message").empty()) << prompter.asked.back().text.toStdString();
  QProcess probe;
  probe.start(ffprobe, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=nb_read_frames,r_frame_rate,width,height", "-of",
                        "default=noprint_wrappers=1", name});
  ASSERT_TRUE(probe.waitForFinished(60000));
  const QStringList lines =
      QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  const QString width = QString("width=%1").arg(shown.width() & ~1);
  const QString height = QString("height=%1").arg(shown.height() & ~1);
  EXPECT_TRUE(lines.contains(width)) << lines.join(' ').toStdString();
  EXPECT_TRUE(lines.contains(height)) << lines.join(' ').toStdString();
  EXPECT_TRUE(lines.contains("r_frame_rate=20/1")) << lines.join(' ').toStdString();
  EXPECT_TRUE(lines.contains("nb_read_frames=10")) << lines.join(' ').toStdString();
}

}  // namespace
