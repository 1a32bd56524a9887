#include <cstdio>

#include "engine/vek.h"

int main() {
  vek::StringProperty name("name");
  vek::View view;
  view.add(vek::stringKeyRow(name, "x"));
  std::printf("%d\n", view.rowCount());
  return 0;
}
