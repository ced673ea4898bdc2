#include <cstdio>

int main() {
  std::puts("soulstreet: the driver is being assembled");
  return 0;
}
