/*
 * Tests digest_all, which gives the MD5 and SHA-256 of an optional text and of each file in an
 * optional list, and tests the JSON form of its response. Each fixture test writes files into its
 * own temporary folder. Results are compared with known values, with the digests of the same bytes
 * given as text, and with the exact OS error messages. One test counts the entries under
 * /proc/self/fd to show that neither failed nor successful calls leave files open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common_tools/digest/digest.hpp"
#include "json/writer.hpp"
#include "support/files.hpp"

namespace fs = std::filesystem;
using namespace bren_vale;
using namespace bren_vale::common_tools;
using digest::digest_all;

namespace {

constexpr char kEmptyMd5[] = "d41d8cd98f00b204e9800998ecf8427e";
constexpr char kEmptySha256[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// Deterministic bytes below 251: byte i is (i*31 + 7) mod 251, so 7, 38, 69 and so on.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + 7) % 251);
  return s;
}

// Counts the entries of /proc/self/fd. The iterator's own descriptor is counted in both samples
// alike, so comparing counts stays fair.
std::size_t open_fd_count() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

class DigestFiles : public testing::Test {
 protected:
  // The temporary ofstream closes at the end of the statement, so the file is complete before its
  // path is returned.
  std::string write(const std::string& name, const std::string& bytes) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

  brenvale_test::TempFolder folder_{"digest"};
  // Declared after folder_, so it binds to an already constructed member.
  const fs::path& dir_ = folder_.path();
};

// The sizes straddle 1024 and span several multiples of it. Each file's digests must equal both
// the known values and the text digests of the same bytes.
TEST_F(DigestFiles, SizesAroundTheChunkMatchKnownValuesAndTheTextPath) {
  struct Row {
    std::size_t size;
    const char* md5;
    const char* sha256;
  } rows[] = {
      {0, kEmptyMd5, kEmptySha256},
      {1023, "184b34b08bbb6b06f914e59a579c2a7b", "8f114dfab9215d7462d57c267bcea480cd084e4d74d68d997df0fad6bf76aeee"},
      {1024, "5121b74d11d0ad611a246b4137993844", "8dcdcf24d5ee9e222bebf46f1b93b5b923970230faccd3ce268adfd31e3ef19f"},
      {1025, "35b02546e34868e7b75dab8c43d47c36", "73245373598f9102701995d6fd6d5f0eea2f28407bccd99ed541d7d89a035f5c"},
      {1500, "c8503d0f66d64a04bf2ec888fc646024", "e3e1c067e787d690cae16a0b3d1585539a8dae59dd2fe8dfbc2d7093b6710fda"},
      {3000, "0278a4ee848d7518ad0b3db835f3d5b2", "fc70246f72f480db95eddbb820dcc404b494ef85bff5305d1ace1b280ae86a2b"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.size);
    const std::string bytes = pattern(r.size);
    const std::string path = write("f" + std::to_string(r.size), bytes);
    auto got = digest_all(bytes, std::vector<std::string>{path});
    ASSERT_TRUE(got) << got.error().text;
    EXPECT_EQ(got->text_md5, r.md5);
    EXPECT_EQ(got->text_sha256, r.sha256);
    ASSERT_EQ(got->file_md5_list->size(), 1u);
    const auto& f = got->file_md5_list->front();
    EXPECT_EQ(f.file_name, path);
    EXPECT_EQ(f.text_md5, r.md5);
    EXPECT_EQ(f.text_sha256, r.sha256);
  }
}

TEST_F(DigestFiles, EntriesFollowTheListOrderAndRepeatPaths) {
  const std::string a = write("a", "abc");
  const std::string b = write("b", "");
  // With no text, the text digests stay unset. A repeated path gives a repeated entry, and list
  // order is kept.
  auto got = digest_all(std::nullopt, std::vector<std::string>{a, b, a});
  ASSERT_TRUE(got) << got.error().text;
  EXPECT_FALSE(got->text_md5);
  EXPECT_FALSE(got->text_sha256);
  ASSERT_EQ(got->file_md5_list->size(), 3u);
  const auto& list = *got->file_md5_list;
  EXPECT_EQ(list[0].file_name, a);
  EXPECT_EQ(list[0].text_md5, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(list[1].file_name, b);
  EXPECT_EQ(list[1].text_sha256, kEmptySha256);
  EXPECT_EQ(list[2].file_name, list[0].file_name);
  EXPECT_EQ(list[2].text_md5, list[0].text_md5);
  EXPECT_EQ(list[2].text_sha256, list[0].text_sha256);
}

// The first bad path decides the error, reported with the OS message and errno. A NUL byte is
// rejected. Symlinks are followed, so a link to a fifo fails while a link to a regular file
// succeeds. Devices and fifos are refused as not regular files.
TEST_F(DigestFiles, FirstUnreadablePathFailsTheWholeCallAndClosesEveryFile) {
  const std::string good = write("good", pattern(5000));
  const std::string missing = (dir_ / "missing").string();
  const std::string with_nul = good + std::string(1, '\0') + "x";
  // A pipe with no writer would block the open; a device would never end.
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link_to_fifo = (dir_ / "link-to-fifo").string();
  fs::create_symlink(fifo, link_to_fifo);
  struct Row {
    std::vector<std::string> files;
    std::string text;
  } rows[] = {
      {{good, missing, good}, "No such file or directory (os error 2)"},
      {{good, dir_.string()}, "Is a directory (os error 21)"},
      {{with_nul}, "file path cannot contain a NUL character"},
      // The missing file stops the list before the NUL path is looked at.
      {{missing, with_nul}, "No such file or directory (os error 2)"},
      {{good, fifo}, "file path does not name a regular file"},
      {{link_to_fifo}, "file path does not name a regular file"},
      {{"/dev/zero"}, "file path does not name a regular file"},
  };
  // Sampled before the failing calls and compared after one successful call.
  const std::size_t fds_before = open_fd_count();
  for (const Row& r : rows) {
    auto got = digest_all(std::string("text"), r.files);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().text, r.text);
  }
  const std::string link_to_good = (dir_ / "link-to-good").string();
  fs::create_symlink(good, link_to_good);
  ASSERT_TRUE(digest_all(std::nullopt, std::vector<std::string>{good, link_to_good}));
  EXPECT_EQ(open_fd_count(), fds_before);
}

TEST(DigestText, TextOnlyAndNothingGiven) {
  // Text alone leaves the file list unset. An empty text with an empty list succeeds, but giving
  // neither fails.
  auto got = digest_all(std::string("日本語 ü"), std::nullopt);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text_md5, "bdac2d15e08797eb06bdc6af9bb2a603");
  EXPECT_EQ(got->text_sha256, "c192a24be19bda501a3186364ce1fff8d072d2a1de6f00c60c678bd530b60162");
  EXPECT_FALSE(got->file_md5_list);

  auto empty = digest_all(std::string(), std::vector<std::string>{});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text_md5, kEmptyMd5);
  EXPECT_EQ(empty->text_sha256, kEmptySha256);
  EXPECT_TRUE(empty->file_md5_list && empty->file_md5_list->empty());

  auto none = digest_all(std::nullopt, std::nullopt);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text, "source string and file list cannot be empty at the same time");
}

// Keys follow declaration order, and absent fields are written as null.
TEST(DigestJson, KeysInDeclaredOrderWithNulls) {
  digest::DigestResponse r;
  EXPECT_EQ(json::to_compact(to_json(r)), R"({"text_md5":null,"text_sha256":null,"file_md5_list":null})");
  r.text_md5 = "m";
  r.text_sha256 = "s";
  r.file_md5_list = std::vector<digest::FileDigest>{{"p", "fm", "fs"}};
  EXPECT_EQ(json::to_compact(to_json(r)),
            R"({"text_md5":"m","text_sha256":"s","file_md5_list":[{"file_name":"p","text_md5":"fm","text_sha256":"fs"}]})");
}

}  // namespace
