/*
 * The constructor fills saved_ from getenv only when the variable exists; the destructor then
 * calls setenv or unsetenv from that, overwriting whatever set and unset did meanwhile.
 */
#include "support/environment.hpp"

#include <cstdlib>
#include <utility>

namespace brenvale_test {

ScopedEnv::ScopedEnv(std::string name) : name_(std::move(name)) {
  if (const char* v = std::getenv(name_.c_str())) saved_ = v;
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : ScopedEnv(std::move(name)) { set(value); }

ScopedEnv::~ScopedEnv() {
  if (saved_)
    set(*saved_);
  else
    unset();
}

void ScopedEnv::set(const std::string& value) { ::setenv(name_.c_str(), value.c_str(), 1); }

void ScopedEnv::unset() { ::unsetenv(name_.c_str()); }

}  // namespace brenvale_test
