// Registration: the rigid alignment of a section onto the previous one.
#pragma once

// Two whole-pixel shifts and a rotation angle in degrees, stored as given.
// In the reconstruction the horizontal shift moves the section along the
// image columns (world x), the vertical shift along the rows with the sign
// turned (world y points up), and a positive angle turns the section, and
// every later one, clockwise in the world plane. A plain value.
class Registration {
 public:
  // Shifts 0, angle 0.
  Registration();

  void setHorShift(int shift) { horShift_ = shift; }
  int getHorShift() const { return horShift_; }
  void setVerShift(int shift) { verShift_ = shift; }
  int getVerShift() const { return verShift_; }
  void setRotationAngle(float degrees) { rotationAngle_ = degrees; }
  float getRotationAngle() const { return rotationAngle_; }

  // Angle exactly 0 and both shifts 0.
  bool isNull() const;
  // Equal shifts and angles equal as floats (a NaN angle equals nothing).
  bool operator==(const Registration& other) const;
  bool operator!=(const Registration& other) const;

 private:
  int horShift_;
  int verShift_;
  float rotationAngle_;
};
