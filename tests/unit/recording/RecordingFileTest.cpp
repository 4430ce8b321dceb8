/*
 * Tests the choice of recording folder and the RecordingFile writer. Lines end with CR LF,
 * creating the same name again overwrites the file, and failures give the path and the system's
 * reason. A file that reaches a size limit keeps only whole lines. For its scope, FileSizeLimit
 * lowers RLIMIT_FSIZE and ignores SIGXFSZ, so writes past the limit fail with "File too large" and
 * do not kill the process; its destructor puts both back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempFolder.h"
#include "record/RecordingFile.h"
#include "record/RecordingFolder.h"

namespace meridot {
namespace {

using testing::ReadFile;
using testing::TempFolder;

TEST(RecordingFolder, ProgramFolderWhenWritableElseDocuments) {
  TempFolder program, documents;
  // A writable program folder is used directly, with a trailing slash.
  auto c = ChooseRecordingFolder(program.path(), documents.path());
  EXPECT_EQ(c.folder, program.path() + "/");

  // An installed program: the documents folder, "Meridot" created on first use.
  c = ChooseRecordingFolder("/usr/bin", documents.path());
  EXPECT_EQ(c.folder, documents.path() + "/Meridot/");
  struct stat st{};
  EXPECT_EQ(::stat((documents.path() + "/Meridot").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Used again as it is.
  EXPECT_EQ(ChooseRecordingFolder("/usr/bin", documents.path()).folder, c.folder);

  EXPECT_TRUE(IsSystemFolder("/usr/local/bin"));
  EXPECT_TRUE(IsSystemFolder("/opt/meridot"));
  // /usrx only starts with the same letters as /usr, so it is not a system folder.
  EXPECT_FALSE(IsSystemFolder("/usrx/build/bin"));
  EXPECT_FALSE(IsSystemFolder("/home/me/meridot/build/bin"));
}

TEST(RecordingFolder, DocumentsThatCannotBeCreatedNameThePathAndReason) {
  TempFolder documents;
  // A plain file named Meridot stops the folder from being created.
  testing::WriteFile(documents / "Meridot", "a file, not a folder");
  const auto c = ChooseRecordingFolder("", documents.path());
  EXPECT_TRUE(c.folder.empty());
  EXPECT_NE(c.error.find(documents.path() + "/Meridot"), std::string::npos) << c.error;
}

TEST(RecordingFile, LinesEndWithCrLfAndAreAllThereAfterClose) {
  TempFolder folder;
  RecordingFile f;
  ASSERT_TRUE(f.Create(folder / "r.csv"));
  EXPECT_TRUE(f.WriteLine("a;b;"));
  // Each line is 30 characters plus CR LF, so 32 bytes. Together with the 6-byte header line this
  // gives the size checked below.
  for (int i = 0; i < 20000; ++i) EXPECT_TRUE(f.WriteLine("12345;0x0123456789ABCDEF;1;2;;", false));
  EXPECT_TRUE(f.Close());
  const std::string text = ReadFile(folder / "r.csv");
  EXPECT_TRUE(text.starts_with("a;b;\r\n12345;"));
  EXPECT_EQ(text.size(), 6u + 20000u * 32u);
  EXPECT_TRUE(text.ends_with(";;\r\n"));
}

TEST(RecordingFile, SameNameIsOverwritten) {
  TempFolder folder;
  {
    RecordingFile f;
    ASSERT_TRUE(f.Create(folder / "r.csv"));
    // f goes out of scope here without Close being called.
    f.WriteLine("first recording, a longer line");
  }
  RecordingFile f;
  ASSERT_TRUE(f.Create(folder / "r.csv"));
  f.WriteLine("second");
  f.Close();
  // The second, shorter content replaces the file completely, with nothing left over from the
  // first.
  EXPECT_EQ(ReadFile(folder / "r.csv"), "second\r\n");
}

TEST(RecordingFile, CreateAndWriteFailuresNameThePathAndReason) {
  RecordingFile f;
  EXPECT_FALSE(f.Create("/nonexistent-folder/r.csv"));
  EXPECT_EQ(f.Error(), "Cannot create the recording file /nonexistent-folder/r.csv: No such file or directory");
  // Writing after a failed Create also fails.
  EXPECT_FALSE(f.WriteLine("x"));

  // A full disk.
  RecordingFile full;
  // /dev/full opens, but every write to it fails with "No space left on device".
  ASSERT_TRUE(full.Create("/dev/full"));
  EXPECT_FALSE(full.WriteLine("x"));
  EXPECT_EQ(full.Error(), "Cannot write the recording file /dev/full: No space left on device");
}

}  // namespace
}  // namespace meridot

#include <signal.h>
#include <sys/resource.h>

namespace meridot {
namespace {

// The file size limit makes the disk "full" after a few hundred bytes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // By default SIGXFSZ ends the process. Ignoring it makes the write fail with EFBIG instead.
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit l = old_;
    // Only the soft limit is lowered, so the destructor can restore it without privileges.
    l.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST(RecordingFile, AFileThatFillsUpKeepsOnlyWholeLines) {
  testing::TempFolder folder;
  RecordingFile f;
  ASSERT_TRUE(f.Create(folder / "r.csv"));
  bool failed = false;
  {
    FileSizeLimit limit(250);
    // The second argument is true on every seventh line. The loop stops at the first write that
    // fails.
    for (int i = 0; i < 100 && !failed; ++i) failed = !f.WriteLine("line " + std::to_string(i) + ";0123456789;", i % 7 == 0);
  }
  ASSERT_TRUE(failed);
  EXPECT_EQ(f.Error(), "Cannot write the recording file " + folder.path() + "/r.csv: File too large");
  f.Close();
  const std::string text = testing::ReadFile(folder / "r.csv");
  ASSERT_FALSE(text.empty());
  EXPECT_LE(text.size(), 250u);
  // The file stays within 250 bytes and ends with CR LF, so no partial line was kept.
  EXPECT_TRUE(text.ends_with("\r\n")) << text;
}

}  // namespace
}  // namespace meridot
