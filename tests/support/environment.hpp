#pragma once
// Changes to this process's environment that last for one scope.
#include <optional>
#include <string>

namespace brenvale_test {

// Remembers a variable as it was, set or not, and puts it back so when the
// object goes, whatever the test set or unset in between.
class ScopedEnv {
 public:
  explicit ScopedEnv(std::string name);
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void set(const std::string& value);
  void unset();

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace brenvale_test
