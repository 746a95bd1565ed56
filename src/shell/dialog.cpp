// The shell's file-open dialog service. The dialog runs without blocking the
// event loop; its answer comes when the user closes it, so it can come after
// answers to later calls.
#include <memory>
#include <string>
#include <vector>

#include "shell/guarded.hpp"
#include "shell/shell.hpp"

namespace bren_vale::shell {

namespace {

struct DialogCall {
  Shell* shell;
  std::uint64_t callback;
  bool multiple;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer p) {
  std::unique_ptr<DialogCall> call(static_cast<DialogCall*>(p));
  Shell& shell = *call->shell;
  // Failing on the way (no memory left for the paths), the dialog answers as cancelled.
  guarded("on_response", [&] {
    json::Value value;
    if (response == GTK_RESPONSE_ACCEPT) {
      json::Array paths;
      GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
      std::unique_ptr<GSList, void (*)(GSList*)> owned(files, [](GSList* l) { g_slist_free_full(l, g_free); });
      for (GSList* f = files; f != nullptr; f = f->next) {
        std::string path = static_cast<char*>(f->data);
        shell.picked_files.insert(path);
        paths.emplace_back(std::move(path));
      }
      if (call->multiple)
        value = json::Value(std::move(paths));
      else if (!paths.empty())
        value = paths.front();
    }
    resolve_call(shell, call->callback, value);
  }, [&] { resolve_call(shell, call->callback, json::Value()); });
  g_object_unref(dialog);
}

std::string text_of(const json::Object& obj, std::string_view key) {
  const json::Value* v = obj.find(key);
  return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

}  // namespace

// "open" with {multiple, title, filters: [{name, extensions: [...]}]}: null
// when cancelled, else a path, or an array of paths when multiple.
void run_dialog_service(Shell& shell, const std::string& cmd, const json::Object& args, std::uint64_t callback,
                        std::uint64_t error) {
  if (cmd != "open") return reject_call(shell, error, "dialog has no operation " + cmd);
  const json::Object& options = args;
  const json::Value* multiple = options.find("multiple");
  bool many = multiple != nullptr && multiple->is_bool() && multiple->as_bool();
  std::string title = text_of(options, "title");

  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.empty() ? nullptr : title.c_str(), GTK_WINDOW(shell.window),
                                  GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), many);
  if (const json::Value* filters = options.find("filters"); filters != nullptr && filters->is_array()) {
    for (const json::Value& f : filters->as_array()) {
      if (!f.is_object()) continue;
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, text_of(f.as_object(), "name").c_str());
      if (const json::Value* exts = f.as_object().find("extensions"); exts != nullptr && exts->is_array())
        for (const json::Value& e : exts->as_array())
          if (e.is_string()) {
            gtk_file_filter_add_pattern(filter, ("*." + e.as_string()).c_str());
            gchar* upper = g_ascii_strup(e.as_string().c_str(), -1);
            gtk_file_filter_add_pattern(filter, (std::string("*.") + upper).c_str());
            g_free(upper);
          }
      gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    }
  }
  auto* call = new DialogCall{&shell, callback, many};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), call);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace bren_vale::shell
