// The normalisation on its worker thread: a run that ends by itself, one
// cancelled midway, and one whose stacks close while it runs. The spies
// record on the worker's thread; the tests read them once it has ended.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "app/fusion/vdxfusion.h"
#include "app/fusion/vdxfusionworker.h"
#include "support/movedspecimens.h"
#include "support/openstacks.h"
#include "support/runpause.h"

class FusionWorkerTest : public ::testing::Test {
 protected:
  // Three specimens of the server, configured with alignment, registration
  // onto the second and polynomial warping on structure "s0".
  FusionWorkerTest() {
    const SpecimenMotion motions[] = {
        {0.0, 0.0, 0.0, 0, 0.1}, {30.0, 8.0, -5.0, 1, 0.125}, {-20.0, -6.0, 9.0, 3, 0.08}};
    std::vector<VDXStack*> stacks;
    for (int k = 0; k < 3; ++k)
      stacks.push_back(&OpenStacksScope::server().addStack(
          makeSpecimenStack("w" + std::to_string(k), motions[k])));
    config_.setName("normalization");
    config_.setStacks(stacks);
    VDXFusionSurfaceStructure<float> structure;
    structure.setName("s0");
    structure.setReference(true);
    structure.setResamplingHeight(8);
    structure.setResamplingWidth(12);
    config_.setStructures({structure});
    VDXFusionStrategy strategy;
    strategy.setAlignment(true);
    strategy.setRegistration(true);
    strategy.setRegistrationAlgorithm(VDXFusionRegistrationAlgorithm::PairwiseRegistration);
    strategy.setReferenceStack("w1");
    strategy.setWarping(true);
    config_.setStrategy(strategy);
  }

  OpenStacksScope stacks_;
  VDXFusionConfig<float> config_;
};

TEST_F(FusionWorkerTest, ARunCompletesOnItsThreadAndHandsItsResultsBack) {
  VDXFusion engine;
  engine.setConfig(config_);
  QSignalSpy completed(&engine, &VDXFusion::completed);
  VDXFusionWorker worker(engine);
  worker.wait();
  EXPECT_FALSE(worker.isRunning());
  EXPECT_EQ(completed.count(), 1);
  EXPECT_EQ(engine.thread(), QThread::currentThread());
  EXPECT_EQ(engine.getShapeSets().size(), 3u);
  EXPECT_NE(engine.getMeanShapeSet(), nullptr);
}

// Destroying the worker midway (as closing the window does) cancels the run
// and waits for it: nothing is kept and completed() never comes.
TEST_F(FusionWorkerTest, ACancelMidwayEndsTheRunWithoutResult) {
  VDXFusion engine;
  engine.setConfig(config_);
  RunPause pause("Registering shapes...");
  engine.addMonitor(pause);
  QSignalSpy completed(&engine, &VDXFusion::completed);
  QSignalSpy failed(&engine, &VDXFusion::failed);
  {
    VDXFusionWorker worker(engine);
    ASSERT_TRUE(pause.waitUntilReached());
    engine.cancel();
    pause.release();
  }
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(completed.count(), 0);
  EXPECT_EQ(failed.count(), 0);
  EXPECT_TRUE(engine.getShapeSets().empty());
  EXPECT_TRUE(engine.getLog().isEmpty());
}

// The stacks close (and are destroyed) while the worker stands before
// building its shape sets: the run reads only what it copied, and
// completes with the closed stacks' shapes.
TEST_F(FusionWorkerTest, StacksClosedWhileTheRunGoesOnChangeNothing) {
  VDXFusion engine;
  engine.setConfig(config_);
  RunPause pause("Initializing shape sets...");
  engine.addMonitor(pause);
  QSignalSpy completed(&engine, &VDXFusion::completed);
  VDXFusionWorker worker(engine);
  ASSERT_TRUE(pause.waitUntilReached());
  while (OpenStacksScope::server().getNumStacks() > 0)
    OpenStacksScope::server().removeStack(*OpenStacksScope::server().getStack(0));
  pause.release();
  worker.wait();
  EXPECT_EQ(completed.count(), 1);
  ASSERT_EQ(engine.getShapeSets().size(), 3u);
  EXPECT_EQ(engine.getShapeSets()[2]->getName(), "w2");
  EXPECT_NE((*engine.getShapeSets()[2])[0], nullptr);
}
