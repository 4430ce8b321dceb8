/*
 * Tests ExportChart, which asks the host for a save name and a filter index, settles the file name
 * and image format, and calls one of the ChartImageWriters. It reports Written, Cancelled or
 * Failed. Fake writers record each call, so the tests can check the chosen format and path, the
 * dialog state remembered between exports, and the order of error messages. A writer returning
 * true without producing a file still counts as a failure. The last tests write a real metafile
 * against real files, a folder and /dev/full, and show that the old file staying in place is not
 * taken as success.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <vector>

#include "FakeHost.h"
#include "TempFolder.h"
#include "metafile/WmfWriter.h"
#include "record/ChartExport.h"
#include "record/ChartExportFile.h"

namespace meridot {
namespace {

using testing::FakeHost;
using testing::ReadFile;
using testing::RerunAsOrdinaryUser;
using testing::TempFolder;
using testing::WriteFile;

// Writers that note what they were asked for and write a small file, or
// fail, or claim success without writing anything.
struct RecordingWriters : ChartImageWriters {
  // Write puts three bytes in the file, Fail returns false, and ClaimOnly returns true but writes
  // nothing.
  enum class Mode { Write, Fail, ClaimOnly };
  Mode mode = Mode::Write;
  std::vector<std::pair<ChartImageFormat, std::string>> calls;

  // The call is recorded before the mode is looked at, so calls lists failed attempts too.
  bool Do(ChartImageFormat f, const std::string& path) {
    calls.emplace_back(f, path);
    if (mode == Mode::Fail) return false;
    if (mode == Mode::ClaimOnly) return true;
    return WriteWholeFile(path, {'i', 'm', 'g'});
  }
  bool WritePng(const std::string& p) override { return Do(ChartImageFormat::Png, p); }
  bool WriteBmp(const std::string& p) override { return Do(ChartImageFormat::Bmp, p); }
  bool WriteWmf(const std::string& p) override { return Do(ChartImageFormat::Wmf, p); }
  bool WriteEmf(const std::string& p) override { return Do(ChartImageFormat::Emf, p); }
};

// filter is the 1-based index into PNG, BMP, WMF, EMF, the order of the filter string; written is
// the path expected after the name is settled.
struct NameCase {
  const char* typed;
  int filter;
  const char* written;
  ChartImageFormat format;
};

class ExportNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExportNameTest, TypedExtensionWinsOtherwiseTheFilterDecides) {
  const NameCase& c = GetParam();
  TempFolder dir;
  // The folder has a dot in its name, so "dir.d/trace" shows that a dot in a folder does not count
  // as an extension.
  std::filesystem::create_directory(dir / "dir.d");
  FakeHost host;
  // Each queued answer is consumed by one save dialog.
  host.saveAnswers.push_back(FileDialogResult{dir / c.typed, c.filter});
  ChartExportDialogState dialog;
  RecordingWriters writers;

  EXPECT_EQ(ExportChart(host, dialog, writers), ChartExportOutcome::Written);
  ASSERT_EQ(writers.calls.size(), 1u);
  EXPECT_EQ(writers.calls[0].first, c.format);
  EXPECT_EQ(writers.calls[0].second, dir / c.written);
  EXPECT_EQ(ReadFile(dir / c.written), "img");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.lastSaveFilter, "PNG|*.png|BMP|*.bmp|WMF|*.wmf|EMF|*.emf");
}

// A known extension beats the filter, as with trace.png under filter 4. With no extension, a bare
// dot or an unknown one such as .txt, the filter's extension is used: an unknown extension is
// replaced, and in run.2.data only the last part is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportNameTest,
    ::testing::Values(NameCase{"trace", 2, "trace.bmp", ChartImageFormat::Bmp},
                      NameCase{"trace.png", 4, "trace.png", ChartImageFormat::Png},
                      NameCase{"trace.txt", 1, "trace.png", ChartImageFormat::Png},
                      NameCase{"trace.Emf", 1, "trace.Emf", ChartImageFormat::Emf},
                      NameCase{"trace.WMF", 2, "trace.WMF", ChartImageFormat::Wmf},
                      // the PNG save lower-cases the extension it keeps
                      NameCase{"trace.PNG", 3, "trace.png", ChartImageFormat::Png},
                      NameCase{"trace.", 3, "trace.wmf", ChartImageFormat::Wmf},
                      NameCase{"run.2.data", 4, "run.2.emf", ChartImageFormat::Emf},
                      NameCase{"dir.d/trace", 4, "dir.d/trace.emf", ChartImageFormat::Emf}));

// Matching ignores case, and anything other than the four extensions gives no format.
TEST(ChartExportName, FirstLetterOfTheExtensionChoosesTheFormat) {
  EXPECT_EQ(ChartImageFormatOf("a.bmp"), ChartImageFormat::Bmp);
  EXPECT_EQ(ChartImageFormatOf("a.eMf"), ChartImageFormat::Emf);
  EXPECT_EQ(ChartImageFormatOf("a.PNG"), ChartImageFormat::Png);
  EXPECT_EQ(ChartImageFormatOf("a.wmf"), ChartImageFormat::Wmf);
  EXPECT_EQ(ChartImageFormatOf("a.txt"), std::nullopt);
  EXPECT_EQ(ChartImageFormatOf("x.y/a"), std::nullopt);
}

// The first dialog proposes no name and filter 1. The second proposes the earlier name without its
// folder and the filter picked before. A cancel writes nothing and shows no message.
TEST(ChartExportDialog, SecondExportProposesTheFirstNameWithoutFolderAndFilter) {
  TempFolder dir;
  FakeHost host;
  ChartExportDialogState dialog;  // one dialog for all the window's charts
  RecordingWriters writers;
  host.saveAnswers.push_back(FileDialogResult{dir / "trace", 3});
  ASSERT_EQ(ExportChart(host, dialog, writers), ChartExportOutcome::Written);
  EXPECT_EQ(host.lastSaveName, "");
  EXPECT_EQ(host.lastSaveFilterIndex, 1);

  host.saveAnswers.push_back(std::nullopt);  // the user cancels the second time
  EXPECT_EQ(ExportChart(host, dialog, writers), ChartExportOutcome::Cancelled);
  EXPECT_EQ(host.lastSaveName, "trace");
  EXPECT_EQ(host.lastSaveFilterIndex, 3);
  EXPECT_EQ(writers.calls.size(), 1u);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.beeps, 2);  // the question beep before each dialog
}

struct FailureCase {
  const char* name;
  RecordingWriters::Mode mode;
  std::vector<std::string> messages;
};

class ExportFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Every message must be an error, and they are compared in order.
TEST_P(ExportFailureTest, ShowsTheMessagesInOrder) {
  const FailureCase& c = GetParam();
  TempFolder dir;
  FakeHost host;
  ChartExportDialogState dialog;
  RecordingWriters writers;
  writers.mode = c.mode;
  host.saveAnswers.push_back(FileDialogResult{dir / c.name, 1});
  EXPECT_EQ(ExportChart(host, dialog, writers), ChartExportOutcome::Failed);
  std::vector<std::string> shown;
  for (const auto& m : host.messages) {
    EXPECT_EQ(m.kind, MessageKind::Error);
    shown.push_back(m.text);
  }
  EXPECT_EQ(shown, c.messages);
}

// A PNG failure shows a PNG message before the general one; the other formats show only the
// general one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFailureTest,
    ::testing::Values(
        FailureCase{"trace.png", RecordingWriters::Mode::Fail,
                    {"Shranjevanje PNG slike ni bilo uspešno!", "Shranjevanje slike ni bilo uspešno!"}},
        FailureCase{"trace.bmp", RecordingWriters::Mode::Fail, {"Shranjevanje slike ni bilo uspešno!"}},
        // a writer that claims success without a file is not believed
        FailureCase{"trace.png", RecordingWriters::Mode::ClaimOnly,
                    {"Shranjevanje PNG slike ni bilo uspešno!", "Shranjevanje slike ni bilo uspešno!"}},
        FailureCase{"trace.emf", RecordingWriters::Mode::ClaimOnly, {"Shranjevanje slike ni bilo uspešno!"}}));

// One line on a 100 by 80 canvas, enough for a real metafile of known bytes.
ChartDrawing SmallDrawing() {
  ChartDrawing d;
  d.width = 100;
  d.height = 80;
  d.steps.push_back(DrawLine{{0, 0, 255}, 1, {{10, 10}, {90, 70}}});
  return d;
}

// Writers that really write the metafile, as the window's do.
struct WmfOnlyWriters : ChartImageWriters {
  // Only WMF can succeed, so these tests choose filter 3 or a .wmf name.
  bool WritePng(const std::string&) override { return false; }
  bool WriteBmp(const std::string&) override { return false; }
  bool WriteWmf(const std::string& p) override { return WriteWmfFile(SmallDrawing(), p); }
  bool WriteEmf(const std::string&) override { return false; }
};

// Carries the target path into the rerun process.
constexpr const char* kTargetVariable = "MERIDOT_TEST_READONLY_TARGET";

// An earlier export left trace.wmf behind and it is read-only now: the file
// is still there afterwards, but the new chart was not written, so this is a
// failure and the old picture stays as it was.
TEST(ChartExportFailure, ReadOnlyExistingFileIsReportedAsFailure) {
  // When RerunAsOrdinaryUser returns a status, the export ran in a separate process that got the
  // path from the variable. This process then only checks that run's exit status and that the file
  // kept its old contents. When it returns none, this process runs the export itself.
  TempFolder dir;
  std::string target = dir / "trace.wmf";
  if (const char* given = std::getenv(kTargetVariable)) {
    target = given;
  } else {
    WriteFile(target, "old picture");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    if (auto status = RerunAsOrdinaryUser(kTargetVariable, target)) {
      // A rerun that could not start skips the test rather than failing it.
      if (testing::RerunCouldNotStart(*status)) GTEST_SKIP() << testing::RerunSkipReason(*status);
      EXPECT_EQ(*status, 0) << "the run as an ordinary user failed";
      EXPECT_EQ(ReadFile(target), "old picture");
      return;
    }
  }
  FakeHost host;
  ChartExportDialogState dialog;
  WmfOnlyWriters writers;
  host.saveAnswers.push_back(FileDialogResult{target, 3});
  // The file still exists after the attempt, but the result must be Failed.
  EXPECT_EQ(ExportChart(host, dialog, writers), ChartExportOutcome::Failed);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, kChartImageSaveFailed);
  EXPECT_EQ(ReadFile(target), "old picture");
}

// The file must equal WmfBytes exactly, so the old contents are fully replaced rather than kept or
// appended to.
TEST(ChartExportFailure, WritableExistingFileIsReplaced) {
  TempFolder dir;
  const std::string target = dir / "trace.wmf";
  WriteFile(target, "old picture");
  FakeHost host;
  ChartExportDialogState dialog;
  WmfOnlyWriters writers;
  host.saveAnswers.push_back(FileDialogResult{target, 3});
  EXPECT_EQ(ExportChart(host, dialog, writers), ChartExportOutcome::Written);
  const std::vector<uint8_t> expected = WmfBytes(SmallDrawing());
  EXPECT_EQ(ReadFile(target), std::string(expected.begin(), expected.end()));
}

// A folder with the chosen name must give Failed and the one general message.
TEST(ChartExportFailure, FolderOfTheChosenNameIsNotAnImage) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "trace.wmf");  // exists afterwards, yet nothing was written
  FakeHost host;
  ChartExportDialogState dialog;
  WmfOnlyWriters writers;
  host.saveAnswers.push_back(FileDialogResult{dir / "trace.wmf", 1});
  EXPECT_EQ(ExportChart(host, dialog, writers), ChartExportOutcome::Failed);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, kChartImageSaveFailed);
}

// Writes to /dev/full fail for lack of space. WriteWholeFile must report that, must not remove the
// path, and must also fail when the folder is missing.
TEST(ChartExportFile, FullDeviceIsAFailureAndTheDeviceStays) {
  ASSERT_TRUE(std::filesystem::exists("/dev/full"));
  EXPECT_FALSE(WriteWholeFile("/dev/full", std::vector<uint8_t>(100000, 7)));
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  EXPECT_FALSE(WriteWholeFile("/nonexistent-folder/trace.png", {1, 2, 3}));
}

}  // namespace
}  // namespace meridot
