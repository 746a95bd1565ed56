#pragma once
// One page call as the bridge hands it to the dispatcher, and its way back.
#include <functional>
#include <string>
#include <string_view>

#include "common_tools/cmd/reply_text.hpp"
#include "common_tools/cmd/states.hpp"
#include "json/document.hpp"

namespace bren_vale::common_tools::cmd {

// Takes exactly one outcome; later ones are ignored.
class ReplyHandle {
 public:
  using Resolve = std::function<void(const ReplyText&)>;
  using Reject = std::function<void(const std::string&)>;
  ReplyHandle(Resolve resolve, Reject reject) : resolve_(std::move(resolve)), reject_(std::move(reject)) {}
  void resolve(const ReplyText& reply) {
    if (done_) return;
    done_ = true;
    resolve_(reply);
  }
  void reject(const std::string& text) {
    if (done_) return;
    done_ = true;
    reject_(text);
  }

 private:
  Resolve resolve_;
  Reject reject_;
  bool done_ = false;
};

// The name and arguments are views into the received message, which the
// caller keeps until the call is answered.
struct PageCall {
  std::string_view command;
  json::Node args;  // an object
  const States* states;
  ReplyHandle reply;
};

}  // namespace bren_vale::common_tools::cmd
