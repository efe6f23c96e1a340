// Several computations presented as one job.
#include "foundation/progresschain.h"

#include <algorithm>
#include <cstdint>

ProgressChain::ProgressChain() = default;

ProgressChain::~ProgressChain() = default;

void ProgressChain::addSubject(ProgressSubject& subject) {
  subjects_.push_back(&subject);
  subject.addMonitor(*this);
}

void ProgressChain::removeSubject(ProgressSubject& subject) {
  const auto found = std::find(subjects_.begin(), subjects_.end(), &subject);
  if (found != subjects_.end()) subjects_.erase(found);
  subject.removeMonitor(*this);
}

// The subjects still hold the chain as a monitor, so their cancellations and messages keep passing
// through.
void ProgressChain::clear() { subjects_.clear(); }

void ProgressChain::cancel() {
  if (ProgressSubject* const subject = currentSubject()) subject->cancel();
}

void ProgressChain::subjectStarted(const std::string& message) {
  // Only the first subject's start starts the job; later starts are swallowed, so monitors see one
  // start.
  if (!subjects_.empty() && currentSubject() == subjects_.front()) notifyStarted(message);
}

void ProgressChain::subjectFinished(const std::string& message) {
  // Only the last subject's finish finishes the job; with a single subject, the first and last
  // checks both hold.
  if (!subjects_.empty() && currentSubject() == subjects_.back()) notifyFinished(message);
}

void ProgressChain::subjectCanceled(const std::string& message) { notifyCanceled(message); }

void ProgressChain::subjectProgressed(const std::string& message) { notifyProgressed(message); }

void ProgressChain::subjectProgressed(unsigned int step, unsigned int total) {
  // currentSubject() is null outside a delivery, so find fails for direct calls and for subjects
  // outside the chain.
  const auto found = std::find(subjects_.begin(), subjects_.end(), currentSubject());
  if (found == subjects_.end()) return;
  // 64-bit products: per-voxel step counts overflow 32 bits once multiplied by 100.
  const std::uint64_t i = static_cast<std::uint64_t>(found - subjects_.begin());
  const std::uint64_t n = subjects_.size();
  const std::uint64_t ofJob = 100 * i / n;
  // Example: subject 1 of 3 at step 50 of 100 gives 100·1/3 = 33 plus 5000/300 = 16, so 49 is
  // reported.
  const std::uint64_t ofSubject = total == 0 ? 0 : 100 * std::uint64_t{step} / (n * total);
  notifyProgressed(static_cast<unsigned int>(ofJob + ofSubject), 100);
}
