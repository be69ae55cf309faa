#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Named drawing frames that move, scale and fade what is drawn inside them.
// Closing the innermost group restores the one opened before it.
class TransformGroups {
 public:
  struct Group {
    std::string Name;
    double X = 0, Y = 0, ScaleX = 1, ScaleY = 1, Alpha = 1;
  };

  // Each value given replaces the neutral one (0, 0, 1, 1, 1).
  struct Values {
    std::optional<double> x, y, scaleX, scaleY, alpha;
  };

  void Begin(const std::string& name, const Values& values, int32_t mouseX, int32_t mouseY);
  void End(const std::string& name);
  void Reset();  // neutral transform, no current group (the list stays)

  double GroupX = 0, GroupY = 0, GroupScaleX = 1, GroupScaleY = 1, GroupAlpha = 1;
  int32_t CurrentGroup = -1;
  double GroupMouseX = 0, GroupMouseY = 0;
  const std::vector<Group>& List() const { return groups_; }

 private:
  void Apply(const Group& group);
  void Neutral();

  std::vector<Group> groups_;
};
