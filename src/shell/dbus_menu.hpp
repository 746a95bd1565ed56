#pragma once
// The tray menu as com.canonical.dbusmenu serves it: the answers to the
// interface's methods and properties, apart from the bus, so that they can be
// driven without one.
#include <glib.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app.hpp"

namespace bren_vale::shell {

struct VariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// One method's answer: its out arguments, or why the request is refused; and
// the ids of the menu items clicked, to act on once the answer is sent.
struct MenuAnswer {
  VariantPtr reply;
  std::string error;
  std::vector<std::string_view> chosen;
};

// `params` holds the method's in arguments as the interface types them.
MenuAnswer answer_menu_call(const std::vector<TrayMenuEntry>& entries, std::string_view method, GVariant* params);

// A property of the menu object (a new floating value), or nullptr.
GVariant* menu_property(std::string_view name);

}  // namespace bren_vale::shell
