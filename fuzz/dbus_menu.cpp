#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/dbus_menu.hpp"

using namespace bren_vale;

namespace {

struct Method {
  const char* name;
  const char* in;
  const char* out;
};

constexpr Method kMethods[] = {
    {"GetLayout", "(iias)", "(u(ia{sv}av))"},
    {"GetGroupProperties", "(aias)", "(a(ia{sv}))"},
    {"GetProperty", "(is)", "(v)"},
    {"Event", "(isvu)", "()"},
    {"EventGroup", "(a(isvu))", "(ai)"},
    {"AboutToShow", "(i)", "(b)"},
    {"AboutToShowGroup", "(ai)", "(aiai)"},
};

}  // namespace

// A call of the tray menu as a panel on the bus could make it: the method's
// name on the first line, its arguments in GVariant text after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  if (newline == std::string::npos) return 0;
  const std::string name = input.substr(0, newline);
  const std::string text = input.substr(newline + 1);
  for (const Method& m : kMethods) {
    if (name != m.name) continue;
    GVariant* args = g_variant_parse(G_VARIANT_TYPE(m.in), text.c_str(), nullptr, nullptr, nullptr);
    if (args == nullptr) return 0;
    shell::VariantPtr held(g_variant_ref_sink(args));
    const std::vector<shell::TrayMenuEntry> entries = {{"show", "显示"}, {"", ""}, {"quit", "退出"}};
    shell::MenuAnswer a = shell::answer_menu_call(entries, name, args);
    // An answer of the method's type, or a reason; only the two items can be chosen.
    if (a.reply ? !g_variant_is_of_type(a.reply.get(), G_VARIANT_TYPE(m.out)) : a.error.empty()) __builtin_trap();
    for (std::string_view id : a.chosen) {
      if (id != "show" && id != "quit") __builtin_trap();
    }
  }
  return 0;
}
