/*
 * Answers the method calls and property reads of a DBusMenu-style interface for a fixed tray menu
 * built from TrayMenuEntry values. Item ids are 0 for the root and i + 1 for entry i, and an entry
 * with an empty id is a separator. answer_menu_call decodes the GVariant parameters and returns a
 * MenuAnswer: either an owned reply, or refusal text, plus the ids of entries chosen by "clicked"
 * events. Nothing is kept between calls, since every answer is derived from `entries` alone.
 */
#include "shell/dbus_menu.hpp"

#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

namespace bren_vale::shell {

namespace {

// Item ids: 0 is the root, i + 1 the entry i. The menu never changes, so
// neither does the revision.
constexpr std::int32_t kRoot = 0;
constexpr std::uint32_t kRevision = 1;

using Entries = std::vector<TrayMenuEntry>;

// Example: with 3 entries the known ids are 0 to 3. A negative id fails the first test before the
// cast.
bool known(const Entries& entries, std::int32_t id) {
  return id >= kRoot && static_cast<std::size_t>(id) <= entries.size();
}

// Null for the root and for unknown ids; id 1 maps to entries[0].
const TrayMenuEntry* entry_of(const Entries& entries, std::int32_t id) {
  return id > kRoot && known(entries, id) ? &entries[static_cast<std::size_t>(id) - 1] : nullptr;
}

// An underscore in a label marks a mnemonic; a literal one is doubled.
std::string label_of(std::string_view title) {
  // Example: "a_b" becomes "a__b".
  std::string label;
  for (char c : title) {
    if (c == '_') label += '_';
    label += c;
  }
  return label;
}

// The item properties, a bit each; a request's name list becomes a set of
// them once, so that its cost grows with the list and not with list x items.
enum Key : unsigned { kChildrenDisplay = 1, kType = 2, kLabel = 4, kEnabled = 8, kVisible = 16 };
// All five key bits together: 1 + 2 + 4 + 8 + 16.
constexpr unsigned kEveryKey = 31;
constexpr std::pair<Key, const char*> kKeyNames[] = {
    {kChildrenDisplay, "children-display"}, {kType, "type"}, {kLabel, "label"}, {kEnabled, "enabled"},
    {kVisible, "visible"}};

// The keys `names` (an "as"; empty for every property) asks for.
unsigned wanted_keys(GVariant* names) {
  // An empty list means every key, and the scan stops early once every bit is set. Only the string
  // array container is freed, because the strings themselves belong to `names`.
  gsize n = 0;
  const gchar** list = g_variant_get_strv(names, &n);
  unsigned keys = n == 0 ? kEveryKey : 0;
  for (gsize i = 0; i < n && keys != kEveryKey; ++i) {
    for (const auto& [key, name] : kKeyNames) {
      if (std::strcmp(list[i], name) == 0) keys |= key;
    }
  }
  g_free(list);
  return keys;
}

const char* key_name(Key key) {
  for (const auto& [k, name] : kKeyNames) {
    if (k == key) return name;
  }
  return "";
}

// Each value is sunk and released by `held` even when its key is not wanted, so unwanted values do
// not leak. Only the root reports children-display, a separator reports only type, and an entry
// reports label, enabled and visible.
GVariant* properties(const Entries& entries, std::int32_t id, unsigned keys) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  auto add = [&](Key key, GVariant* value) {
    VariantPtr held(g_variant_ref_sink(value));
    if ((keys & key) != 0) g_variant_builder_add(&b, "{sv}", key_name(key), held.get());
  };
  if (id == kRoot) {
    add(kChildrenDisplay, g_variant_new_string("submenu"));
  } else if (const TrayMenuEntry* e = entry_of(entries, id); e->id.empty()) {
    add(kType, g_variant_new_string("separator"));
  } else {
    add(kLabel, g_variant_new_string(label_of(e->title).c_str()));
    add(kEnabled, g_variant_new_boolean(TRUE));
    add(kVisible, g_variant_new_boolean(TRUE));
  }
  return g_variant_builder_end(&b);
}

// (ia{sv}av): the node with its children down to `depth` levels (any
// negative depth: all of them).
GVariant* layout(const Entries& entries, std::int32_t id, std::int32_t depth, unsigned keys) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  // Only the root has children. Example: depth 1 lays out every entry with depth 0, so their lists
  // stay empty; depth -1 stays -1 all the way down.
  if (id == kRoot && depth != 0) {
    const std::int32_t below = depth < 0 ? depth : depth - 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      g_variant_builder_add(&children, "v", layout(entries, static_cast<std::int32_t>(i + 1), below, keys));
    }
  }
  return g_variant_new("(i@a{sv}@av)", id, properties(entries, id, keys), g_variant_builder_end(&children));
}

// The reply is sunk so that the MenuAnswer owns a full reference to it.
MenuAnswer answer(GVariant* reply) { return {VariantPtr(g_variant_ref_sink(reply)), {}, {}}; }
MenuAnswer refuse(std::string why) { return {nullptr, std::move(why), {}}; }
MenuAnswer unknown_id() { return refuse("no menu item has this id"); }

// A "clicked" on an item (not the root or a separator) chooses it.
void note_event(const Entries& entries, std::int32_t id, const char* event, MenuAnswer& a) {
  // Example: with entries {show, separator, quit}, a click on id 1 adds "show", while a click on
  // id 2 adds nothing.
  const TrayMenuEntry* e = entry_of(entries, id);
  if (e != nullptr && !e->id.empty() && std::strcmp(event, "clicked") == 0) a.chosen.push_back(e->id);
}

GVariant* int_array(const std::vector<std::int32_t>& values) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, values.data(), values.size(), sizeof(std::int32_t));
}

std::span<const std::int32_t> ints_of(GVariant* ai) {
  gsize n = 0;
  const auto* p = static_cast<const std::int32_t*>(g_variant_get_fixed_array(ai, &n, sizeof(std::int32_t)));
  return {p, n};
}

}  // namespace

MenuAnswer answer_menu_call(const Entries& entries, std::string_view method, GVariant* params) {
  if (method == "GetLayout") {
    std::int32_t parent, depth;
    GVariant* raw_names;
    g_variant_get(params, "(ii@as)", &parent, &depth, &raw_names);
    VariantPtr names(raw_names);
    // A known non-root parent yields that single item with an empty child list.
    if (!known(entries, parent)) return unknown_id();
    return answer(g_variant_new("(u@(ia{sv}av))", kRevision, layout(entries, parent, depth, wanted_keys(names.get()))));
  }
  if (method == "GetGroupProperties") {
    GVariant *raw_ids, *raw_names;
    g_variant_get(params, "(@ai@as)", &raw_ids, &raw_names);
    VariantPtr ids_held(raw_ids), names(raw_names);
    const unsigned keys = wanted_keys(names.get());
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(ia{sv})"));
    // Each item once, in the order first asked for; unknown ids are left out.
    std::vector<bool> answered(entries.size() + 1);
    auto add = [&](std::int32_t id) {
      if (!known(entries, id) || answered[static_cast<std::size_t>(id)]) return;
      answered[static_cast<std::size_t>(id)] = true;
      g_variant_builder_add(&b, "(i@a{sv})", id, properties(entries, id, keys));
    };
    const std::span<const std::int32_t> ids = ints_of(raw_ids);
    // An empty id list means every item from 0 to entries.size(), in id order.
    if (ids.empty()) {
      for (std::size_t i = 0; i <= entries.size(); ++i) add(static_cast<std::int32_t>(i));
    }
    for (std::int32_t id : ids) add(id);
    return answer(g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&b)));
  }
  if (method == "GetProperty") {
    std::int32_t id;
    const char* name;
    g_variant_get(params, "(i&s)", &id, &name);
    if (!known(entries, id)) return unknown_id();
    // Every property of the item is built first, and then the requested name is looked up in them.
    VariantPtr all(g_variant_ref_sink(properties(entries, id, kEveryKey)));
    VariantPtr value(g_variant_lookup_value(all.get(), name, nullptr));
    if (!value) return refuse("the menu item has no such property");
    return answer(g_variant_new("(v)", value.get()));
  }
  if (method == "Event") {
    std::int32_t id;
    const char* event;
    // Only the first two children, the id and the event name, are read.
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
    bool any_known = false;
    for (gsize i = 0; i < n; ++i) {
      // Child by child: a format with "&" would copy each event into one
      // piece of memory first, which for a long group is most of the call.
      VariantPtr one(g_variant_get_child_value(events.get(), i));
      VariantPtr id_value(g_variant_get_child_value(one.get(), 0));
      VariantPtr event_value(g_variant_get_child_value(one.get(), 1));
      const std::int32_t id = g_variant_get_int32(id_value.get());
      const char* event = g_variant_get_string(event_value.get(), nullptr);
      if (known(entries, id)) {
        any_known = true;
        note_event(entries, id, event, a);
      } else {
        errors.push_back(id);
      }
    }
    // The call is refused only when no event names a known item, which includes an empty group.
    // Otherwise unknown ids are listed in the reply, and every click on a known entry is collected
    // in order.
    if (!any_known) return refuse("no event names a menu item");
    a.reply.reset(g_variant_ref_sink(g_variant_new("(@ai)", int_array(errors))));
    return a;
  }
  if (method == "AboutToShow") {
    std::int32_t id;
    g_variant_get(params, "(i)", &id);
    if (!known(entries, id)) return unknown_id();
    // FALSE because the menu never changes, so nothing needs refreshing before it is shown.
    return answer(g_variant_new("(b)", FALSE));
  }
  if (method == "AboutToShowGroup") {
    VariantPtr ids_held(g_variant_get_child_value(params, 0));
    std::vector<std::int32_t> errors;
    for (std::int32_t id : ints_of(ids_held.get())) {
      if (!known(entries, id)) errors.push_back(id);
    }
    // The first array lists the items that need an update, which is always none; the second lists
    // the unknown ids.
    return answer(g_variant_new("(@ai@ai)", int_array({}), int_array(errors)));
  }
  return refuse("the menu has no such method");
}

// Null for any other name, which the caller must handle.
GVariant* menu_property(std::string_view name) {
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  return nullptr;
}

}  // namespace bren_vale::shell
