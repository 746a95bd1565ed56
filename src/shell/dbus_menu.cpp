#include "shell/dbus_menu.hpp"

#include <cstdint>
#include <cstring>

namespace bren_vale::shell {

namespace {

// Item ids: 0 is the root, i + 1 the entry i. The menu never changes, so
// neither does the revision.
constexpr std::int32_t kRoot = 0;
constexpr std::uint32_t kRevision = 1;

using Entries = std::vector<TrayMenuEntry>;

bool known(const Entries& entries, std::int32_t id) {
  return id >= kRoot && static_cast<std::size_t>(id) <= entries.size();
}

const TrayMenuEntry* entry_of(const Entries& entries, std::int32_t id) {
  return id > kRoot && known(entries, id) ? &entries[static_cast<std::size_t>(id) - 1] : nullptr;
}

// An underscore in a label marks a mnemonic; a literal one is doubled.
std::string label_of(std::string_view title) {
  std::string label;
  for (char c : title) {
    if (c == '_') label += '_';
    label += c;
  }
  return label;
}

// Whether `names` (an "as"; nullptr or empty for every property) asks for `key`.
bool wanted(GVariant* names, const char* key) {
  if (names == nullptr || g_variant_n_children(names) == 0) return true;
  GVariantIter it;
  g_variant_iter_init(&it, names);
  const char* name;
  while (g_variant_iter_next(&it, "&s", &name)) {
    if (std::strcmp(name, key) == 0) return true;
  }
  return false;
}

GVariant* properties(const Entries& entries, std::int32_t id, GVariant* names) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  auto add = [&](const char* key, GVariant* value) {
    VariantPtr held(g_variant_ref_sink(value));
    if (wanted(names, key)) g_variant_builder_add(&b, "{sv}", key, held.get());
  };
  if (id == kRoot) {
    add("children-display", g_variant_new_string("submenu"));
  } else if (const TrayMenuEntry* e = entry_of(entries, id); e->id.empty()) {
    add("type", g_variant_new_string("separator"));
  } else {
    add("label", g_variant_new_string(label_of(e->title).c_str()));
    add("enabled", g_variant_new_boolean(TRUE));
    add("visible", g_variant_new_boolean(TRUE));
  }
  return g_variant_builder_end(&b);
}

// (ia{sv}av): the node with its children down to `depth` levels (-1: all).
GVariant* layout(const Entries& entries, std::int32_t id, std::int32_t depth, GVariant* names) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (id == kRoot && depth != 0) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      g_variant_builder_add(&children, "v", layout(entries, static_cast<std::int32_t>(i + 1), depth - 1, names));
    }
  }
  return g_variant_new("(i@a{sv}@av)", id, properties(entries, id, names), g_variant_builder_end(&children));
}

MenuAnswer answer(GVariant* reply) { return {VariantPtr(g_variant_ref_sink(reply)), {}, {}}; }
MenuAnswer refuse(std::string why) { return {nullptr, std::move(why), {}}; }
MenuAnswer unknown_id() { return refuse("no menu item has this id"); }

// A "clicked" on an item (not the root or a separator) chooses it.
void note_event(const Entries& entries, std::int32_t id, const char* event, MenuAnswer& a) {
  const TrayMenuEntry* e = entry_of(entries, id);
  if (e != nullptr && !e->id.empty() && std::strcmp(event, "clicked") == 0) a.chosen.push_back(e->id);
}

GVariant* int_array(const std::vector<std::int32_t>& values) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, values.data(), values.size(), sizeof(std::int32_t));
}

std::vector<std::int32_t> ints_of(GVariant* ai) {
  gsize n = 0;
  const auto* p = static_cast<const std::int32_t*>(g_variant_get_fixed_array(ai, &n, sizeof(std::int32_t)));
  return std::vector<std::int32_t>(p, p + n);
}

}  // namespace

MenuAnswer answer_menu_call(const Entries& entries, std::string_view method, GVariant* params) {
  if (method == "GetLayout") {
    std::int32_t parent, depth;
    GVariant* raw_names;
    g_variant_get(params, "(ii@as)", &parent, &depth, &raw_names);
    VariantPtr names(raw_names);
    if (!known(entries, parent)) return unknown_id();
    return answer(g_variant_new("(u@(ia{sv}av))", kRevision, layout(entries, parent, depth, names.get())));
  }
  if (method == "GetGroupProperties") {
    GVariant *raw_ids, *raw_names;
    g_variant_get(params, "(@ai@as)", &raw_ids, &raw_names);
    VariantPtr ids_held(raw_ids), names(raw_names);
    std::vector<std::int32_t> ids = ints_of(raw_ids);
    if (ids.empty()) {
      for (std::size_t i = 0; i <= entries.size(); ++i) ids.push_back(static_cast<std::int32_t>(i));
    }
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(ia{sv})"));
    for (std::int32_t id : ids) {
      if (known(entries, id)) g_variant_builder_add(&b, "(i@a{sv})", id, properties(entries, id, names.get()));
    }
    return answer(g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&b)));
  }
  if (method == "GetProperty") {
    std::int32_t id;
    const char* name;
    g_variant_get(params, "(i&s)", &id, &name);
    if (!known(entries, id)) return unknown_id();
    VariantPtr all(g_variant_ref_sink(properties(entries, id, nullptr)));
    VariantPtr value(g_variant_lookup_value(all.get(), name, nullptr));
    if (!value) return refuse("the menu item has no such property");
    return answer(g_variant_new("(v)", value.get()));
  }
  if (method == "Event") {
    std::int32_t id;
    const char* event;
    g_variant_get_child(params, 0, "i", &id);
    g_variant_get_child(params, 1, "&s", &event);
    if (!known(entries, id)) return unknown_id();
    MenuAnswer a = answer(g_variant_new_tuple(nullptr, 0));
    note_event(entries, id, event, a);
    return a;
  }
  if (method == "EventGroup") {
    VariantPtr events(g_variant_get_child_value(params, 0));
    MenuAnswer a;
    std::vector<std::int32_t> errors;
    const gsize n = g_variant_n_children(events.get());
    for (gsize i = 0; i < n; ++i) {
      std::int32_t id;
      const char* event;
      VariantPtr one(g_variant_get_child_value(events.get(), i));
      g_variant_get_child(one.get(), 0, "i", &id);
      g_variant_get_child(one.get(), 1, "&s", &event);
      if (known(entries, id)) {
        note_event(entries, id, event, a);
      } else {
        errors.push_back(id);
      }
    }
    a.reply.reset(g_variant_ref_sink(g_variant_new("(@ai)", int_array(errors))));
    return a;
  }
  if (method == "AboutToShow") {
    std::int32_t id;
    g_variant_get(params, "(i)", &id);
    if (!known(entries, id)) return unknown_id();
    return answer(g_variant_new("(b)", FALSE));
  }
  if (method == "AboutToShowGroup") {
    VariantPtr ids_held(g_variant_get_child_value(params, 0));
    std::vector<std::int32_t> errors;
    for (std::int32_t id : ints_of(ids_held.get())) {
      if (!known(entries, id)) errors.push_back(id);
    }
    return answer(g_variant_new("(@ai@ai)", int_array({}), int_array(errors)));
  }
  return refuse("the menu has no such method");
}

GVariant* menu_property(std::string_view name) {
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  return nullptr;
}

}  // namespace bren_vale::shell
