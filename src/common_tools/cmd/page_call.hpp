#pragma once
// One page call as the bridge hands it to the dispatcher, and its way back.
#include <functional>
#include <string>

#include "common_tools/cmd/state_registry.hpp"
#include "common_tools/json/value.hpp"

namespace bren_vale::cmd {

// Takes exactly one outcome; later ones are ignored.
class ReplyHandle {
 public:
  using Resolve = std::function<void(const json::Value&)>;
  using Reject = std::function<void(const std::string&)>;
  ReplyHandle(Resolve resolve, Reject reject) : resolve_(std::move(resolve)), reject_(std::move(reject)) {}
  void resolve(const json::Value& value) {
    if (done_) return;
    done_ = true;
    resolve_(value);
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

struct PageCall {
  std::string command;
  json::Object args;
  const StateRegistry* states;
  ReplyHandle reply;
};

}  // namespace bren_vale::cmd
