// brenvale-invoke: runs commands of the core as a page call would, for tests
// and benchmarks.
//   brenvale-invoke NAME [ARGS]   one call; ARGS is a JSON object (default {})
//   brenvale-invoke --batch       one {"cmd":NAME,"args":{...}} per input line
#include <cstdio>
#include <iostream>
#include <string>

#include "common_tools/cmd/dispatcher.hpp"
#include "common_tools/json/reader.hpp"
#include "common_tools/json/writer.hpp"
#include "log/log.hpp"
#include "tools/invoke_state.hpp"

using namespace bren_vale;

namespace {

std::string outcome_line(const cmd::Outcome& outcome) {
  std::string line;
  if (outcome) {
    line = "{\"resolve\":";
    json::write_string(line, *outcome);
  } else {
    line = "{\"reject\":";
    json::write_string(line, outcome.error());
  }
  line += "}\n";
  return line;
}

std::string invalid_line(const std::string& text) {
  std::string line = "{\"invalid\":";
  json::write_string(line, text);
  return line + "}\n";
}

cmd::Outcome call(std::string name, json::Object args, const cmd::StateRegistry& states) {
  cmd::PageCall page_call{std::move(name), std::move(args), &states, cmd::ReplyHandle({}, {})};
  return cmd::run_command(page_call);
}

int batch(const cmd::StateRegistry& states) {
  std::string line;
  while (std::getline(std::cin, line)) {
    auto parsed = json::parse(line);
    std::string out;
    if (!parsed) {
      out = invalid_line(parsed.error().text());
    } else if (!parsed->is_object()) {
      out = invalid_line("a line must be a JSON object");
    } else {
      json::Object& o = parsed->as_object();
      json::Value* name = o.find("cmd");
      json::Value* args = o.find("args");
      if (name == nullptr || !name->is_string())
        out = invalid_line("\"cmd\" must be a string");
      else if (args != nullptr && !args->is_object())
        out = invalid_line("\"args\" must be an object");
      else
        out = outcome_line(call(std::move(name->as_string()), args ? std::move(args->as_object()) : json::Object(), states));
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Standard output carries only outcome lines.
  log::set_console(stderr);
  if (argc < 2) {
    std::fprintf(stderr, "usage: brenvale-invoke NAME [ARGS] | brenvale-invoke --batch\n");
    return 2;
  }
  auto states = tools::make_invoke_states();
  if (!states) {
    app::report_startup_error(states.error());
    return 1;
  }
  if (std::string(argv[1]) == "--batch") return batch(*states);
  json::Object args;
  if (argc >= 3) {
    auto parsed = json::parse(argv[2]);
    if (!parsed || !parsed->is_object()) {
      std::fprintf(stderr, "ARGS must be a JSON object: %s\n",
                   parsed ? "not an object" : parsed.error().text().c_str());
      return 2;
    }
    args = std::move(parsed->as_object());
  }
  std::string out = outcome_line(call(argv[1], std::move(args), *states));
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
