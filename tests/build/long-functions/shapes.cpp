// Each definition's length is what the scanner must measure, with a limit of 3 lines: the
// expected list is beside this file. Nothing here is compiled.
#include <functional>
#define BRACE {

namespace outer {
namespace {

const int TABLE[] = {
    1,
    2,
    3,
    4,
};

enum class Shade : int {
  Light,
  Dark,
  Grey,
  None,
};

int Short(int a) {
  return a;
}

int AtTheLimit(int a) {
  a += 1;
  return a;
}

int LambdaCountsInItsFunction(int a) {
  auto twice = [](int b) {
    return 2 * b;
  };
  return twice(a);
}

const char* BracesInText() {
  const char* s = "{{{";
  char c = '{';
  const char* raw = R"x(}}} " )x";
  int big = 1'000'000;  // }
  /* } */ return s + c + big + (raw != nullptr);
}

}  // namespace

struct Board {
  std::function<void()> callback{nullptr};
  int cells[4] = {0, 0, 0, 0};

  Board(int a, int b) : width_{a}, height_(b), name_{"{"} {
    width_ += 1;
    height_ += 1;
    name_ = nullptr;
  }

 public:
  int Area() const {
    int area = width_;
    area *= height_;
    return area;
  }

  bool operator()(int a) const {
    a += 1;
    a += 2;
    return a > 0;
  }

 private:
  int width_;
  int height_;
  const char* name_;
};

// Written field by field, in the header's order.
// Long because each field is one line, as the format lists them.
template <typename T>
T WithReason(T a) {
  a += 1;
  a += 2;
  return a;
}

auto Trailing(int a) -> int {
  a += 1;
  a += 2;
  return a;
}

// A comment, then code, then the definition: the reason is not directly above.
// Long because of nothing.
int unused_between = 0;
int ReasonNotAbove(int a) {
  a += 1;
  a += 2;
  return a;
}

}  // namespace outer
