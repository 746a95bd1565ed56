/* The standard side of format_pretty_yaml in bench/whole_calls: libyaml reads
 * the file named on the command line as events and only counts them. */
#include <stdio.h>
#include <stdlib.h>
#include <yaml.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE.yaml\n", argv[0]);
    return 2;
  }
  FILE* f = fopen(argv[1], "rb");
  if (f == NULL) {
    perror(argv[1]);
    return 1;
  }
  fseek(f, 0, SEEK_END);
  const long size = ftell(f);
  fseek(f, 0, SEEK_SET);
  unsigned char* text = malloc(size > 0 ? (size_t)size : 1);
  if (text == NULL || fread(text, 1, (size_t)size, f) != (size_t)size) {
    fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  fclose(f);
  yaml_parser_t p;
  yaml_parser_initialize(&p);
  yaml_parser_set_input_string(&p, text, (size_t)size);
  unsigned long events = 0;
  for (int done = 0; !done;) {
    yaml_event_t e;
    if (!yaml_parser_parse(&p, &e)) {
      fprintf(stderr, "%s\n", p.problem ? p.problem : "parse error");
      return 1;
    }
    done = e.type == YAML_STREAM_END_EVENT;
    yaml_event_delete(&e);
    ++events;
  }
  yaml_parser_delete(&p);
  free(text);
  printf("%lu events\n", events);
  return 0;
}
