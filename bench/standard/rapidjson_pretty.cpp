// The standard side of format_pretty_json in bench/whole_calls: RapidJSON reads
// the file named on the command line, sorts the keys of every object by bytes
// and writes the document pretty-printed (two blanks) to standard output.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

bool name_less(const rapidjson::Value::Member* a, const rapidjson::Value::Member* b) {
  const auto la = a->name.GetStringLength(), lb = b->name.GetStringLength();
  const int c = std::memcmp(a->name.GetString(), b->name.GetString(), std::min(la, lb));
  return c != 0 ? c < 0 : la < lb;
}

// RapidJSON's members cannot be swapped in place, so each object writes its
// members through a sorted list of pointers.
void write_sorted(const rapidjson::Value& v, Writer& w) {
  if (v.IsObject()) {
    std::vector<const rapidjson::Value::Member*> members;
    members.reserve(v.MemberCount());
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) members.push_back(&*m);
    std::sort(members.begin(), members.end(), name_less);
    w.StartObject();
    for (const auto* m : members) {
      w.Key(m->name.GetString(), m->name.GetStringLength());
      write_sorted(m->value, w);
    }
    w.EndObject();
  } else if (v.IsArray()) {
    w.StartArray();
    for (const auto& e : v.GetArray()) write_sorted(e, w);
    w.EndArray();
  } else {
    v.Accept(w);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.json\n", argv[0]);
    return 2;
  }
  // One read of the whole file, as brenvale's side gets its input.
  std::FILE* f = std::fopen(argv[1], "rb");
  if (f == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fseek(f, 0, SEEK_END);
  std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(text.data(), 1, text.size(), f) != text.size()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::fclose(f);
  rapidjson::Document d;
  d.Parse(text.data(), text.size());
  if (d.HasParseError()) {
    std::fprintf(stderr, "%s at %zu\n", rapidjson::GetParseError_En(d.GetParseError()), d.GetErrorOffset());
    return 1;
  }
  rapidjson::StringBuffer buf;
  Writer w(buf);
  w.SetIndent(' ', 2);
  write_sorted(d, w);
  std::fwrite(buf.GetString(), 1, buf.GetSize(), stdout);
  return 0;
}
