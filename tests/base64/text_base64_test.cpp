#include <gtest/gtest.h>

#include <string>

#include "base/codec/base64.hpp"
#include "common_tools/base64/text_base64.hpp"
#include "common_tools/cmd/reply_text.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

// The reply written in pieces is the Base64 of the whole text, with the
// padding only at its very end, whatever the length around a piece's end.
TEST(Base64EncodeReply, PiecesMakeTheWholeText) {
  constexpr std::size_t kPiece = 3 << 18;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, kPiece - 1, kPiece, kPiece + 1, 2 * kPiece + 2}) {
    std::string text(size, '\0');
    for (std::size_t k = 0; k < size; ++k) text[k] = static_cast<char>(k * 7 + k / 251);
    auto reply = base64::base64_encode_reply(text);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->size, base::codec::base64_encoded_size(size));
    EXPECT_EQ(cmd::reply_text(0, *reply).text(),
              "{\"response_code\":0,\"response_msg\":\"" + base::codec::base64_encode(text) + "\"}")
        << size;
  }
}
