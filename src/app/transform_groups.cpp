/*
 * Keeps a list of named groups and the transform that drawing reads from the Group fields. Begin
 * sets those fields and stores them under the name, either replacing a record or appending one.
 * End removes the named record and restores the last one left. Reset only neutralises the fields
 * and leaves the list untouched.
 */
#include "app/transform_groups.h"

void TransformGroups::Neutral() {
  GroupX = 0;
  GroupY = 0;
  GroupScaleX = 1;
  GroupScaleY = 1;
  GroupAlpha = 1;
}

void TransformGroups::Apply(const Group& group) {
  GroupX = group.X;
  GroupY = group.Y;
  GroupScaleX = group.ScaleX;
  GroupScaleY = group.ScaleY;
  GroupAlpha = group.Alpha;
}

void TransformGroups::Reset() {
  Neutral();
  CurrentGroup = -1;
}

void TransformGroups::Begin(const std::string& name, const Values& values, int32_t mouseX,
                            int32_t mouseY) {
  // Values left out are neutral, not inherited from an enclosing group.
  Neutral();
  if (values.x) GroupX = *values.x;
  if (values.y) GroupY = *values.y;
  if (values.scaleX) GroupScaleX = *values.scaleX;
  if (values.scaleY) GroupScaleY = *values.scaleY;
  if (values.alpha) GroupAlpha = *values.alpha;

  const Group current{name, GroupX, GroupY, GroupScaleX, GroupScaleY, GroupAlpha};
  size_t index = 0;
  while (index < groups_.size() && groups_[index].Name != name) ++index;
  if (index < groups_.size()) {
    groups_[index] = current;
  } else {
    groups_.push_back(current);
  }
  CurrentGroup = static_cast<int32_t>(index);

  // Taken from the last record, which is the group just opened only when it is new.
  const Group& last = groups_.back();
  // With mouse 300, X 100 and ScaleX 2, GroupMouseX is 100.
  GroupMouseX = (mouseX - last.X) / last.ScaleX;
  GroupMouseY = (mouseY - last.Y) / last.ScaleY;
}

void TransformGroups::End(const std::string& name) {
  // After Reset, End does nothing even if records remain.
  if (CurrentGroup == -1) return;
  // Only the first record with the name goes; an unknown name removes nothing, but the last record
  // is still applied.
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].Name == name) {
      groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (groups_.empty()) {
    CurrentGroup = -1;
    Neutral();
  } else {
    CurrentGroup = static_cast<int32_t>(groups_.size() - 1);
    Apply(groups_.back());
  }
}
