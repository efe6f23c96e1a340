// VDXFusionStrategy: which steps a spatial normalisation runs and how.
#pragma once

#include <QString>

// How step 2 registers the stacks. There is no value 1.
enum class VDXFusionRegistrationAlgorithm : int {
  // Joint registration and averaging of all stacks.
  GlobalRegistration = 0,
  // Registration of each stack onto a template stack.
  PairwiseRegistration = 2
};

// How step 3 warps the stacks onto the mean shapes.
enum class VDXFusionWarpingModel : int {
  // Polynomial deformations of a chosen degree.
  PolynomialWarping = 0,
  // 3-D thin-plate-spline deformations.
  ThinPlateSplineWarping = 1
};

// A plain value. Step 1 is the principal-axes alignment, step 2 the rigid
// registration, step 3 the warping onto the mean shapes; every run averages
// whatever the strategy says. The template stack is a stack name
// (Stack::getName()) used by the pairwise registration only. The iteration
// count travels with the strategy but no run reads it: the registrations
// stop by their own rule. Nothing is validated. Defaults: every step off,
// global registration, no template, 10 iterations, polynomial warping of
// degree 2.
class VDXFusionStrategy {
 public:
  VDXFusionStrategy();

  void setAlignment(bool on) { alignment_ = on; }
  bool isAlignment() const { return alignment_; }
  void setRegistration(bool on) { registration_ = on; }
  bool isRegistration() const { return registration_; }
  void setRegistrationAlgorithm(VDXFusionRegistrationAlgorithm algorithm) {
    registrationAlgorithm_ = algorithm;
  }
  VDXFusionRegistrationAlgorithm getRegistrationAlgorithm() const { return registrationAlgorithm_; }
  void setReferenceStack(const QString& name) { referenceStack_ = name; }
  const QString& getReferenceStack() const { return referenceStack_; }
  void setNumRegistrationIterations(unsigned int count) { registrationIterations_ = count; }
  unsigned int getNumRegistrationIterations() const { return registrationIterations_; }
  void setWarping(bool on) { warping_ = on; }
  bool isWarping() const { return warping_; }
  void setWarpingModel(VDXFusionWarpingModel model) { warpingModel_ = model; }
  VDXFusionWarpingModel getWarpingModel() const { return warpingModel_; }
  void setPolynomialDegree(unsigned int degree) { polynomialDegree_ = degree; }
  unsigned int getPolynomialDegree() const { return polynomialDegree_; }

 private:
  bool alignment_;
  bool registration_;
  VDXFusionRegistrationAlgorithm registrationAlgorithm_;
  QString referenceStack_;
  unsigned int registrationIterations_;
  bool warping_;
  VDXFusionWarpingModel warpingModel_;
  unsigned int polynomialDegree_;
};
