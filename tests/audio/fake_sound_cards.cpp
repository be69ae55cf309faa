/*
 * Fakes output devices for the sound tests. Backend_ opens a new Device on each call while the
 * cards are present, and counts both opens and failed opens. Each Device runs a thread that, once
 * started and not lost, renders blocks through the render function as far as the test's frame
 * budget allows. It then appends what it rendered to the frames heard. One mutex guards all shared
 * state, and the Wait calls block on one condition variable, for up to 20 seconds, until a count
 * is reached.
 */
#include "fake_sound_cards.h"

#include <chrono>
#include <limits>
#include <string>
#include <thread>

namespace {
// A block of 512 frames plays for 11.6 ms; a faster pace keeps the tests
// short while the decoder still has to keep up.
constexpr auto kBlockTime = std::chrono::microseconds(500);
}  // namespace

class FakeSoundCards::Device : public OutputDevice {
 public:
  // thread_ is declared after every field Run reads, so those fields are set before the thread
  // starts.
  Device(std::shared_ptr<FakeSoundCards> cards, RenderFunction render, void* context, int number)
      : cards_(std::move(cards)),
        render_(render),
        context_(context),
        name_("fake card " + std::to_string(number)),
        thread_(&Device::Run, this) {}

  ~Device() override {
    {
      // Set under the mutex so Run's wait sees closing_, and so the cards stop pointing at a
      // device that is being destroyed.
      std::lock_guard lock(cards_->mutex_);
      closing_ = true;
      if (cards_->current_ == this) cards_->current_ = nullptr;
    }
    cards_->changed_.notify_all();
    // The join follows the notify so Run wakes, sees closing_ and returns before the fields it
    // reads go away.
    thread_.join();
  }

  void Start() override {
    {
      std::lock_guard lock(cards_->mutex_);
      started_ = true;
    }
    cards_->changed_.notify_all();
  }

  bool Lost() const override {
    std::lock_guard lock(cards_->mutex_);
    return lost_;
  }

  const std::string& Name() const override { return name_; }

 private:
  friend class FakeSoundCards;

  void Run() {
    std::vector<float> buffer(static_cast<size_t>(kBlockFrames) * 2);
    std::unique_lock lock(cards_->mutex_);
    for (;;) {
      // A lost device stops rendering but keeps its thread waiting here until it is destroyed.
      cards_->changed_.wait(
          lock, [this] { return closing_ || (started_ && !lost_ && cards_->budget_ > 0); });
      if (closing_) return;
      // At most one block comes out of the budget: with a budget of 700 and blocks of 512, this
      // takes 512 frames now and 188 on the next pass.
      const auto frames = static_cast<int>(std::min<uint64_t>(kBlockFrames, cards_->budget_));
      cards_->budget_ -= static_cast<uint64_t>(frames);
      // As on a real card the mixer runs unlocked: the test's calls never
      // wait for it.
      lock.unlock();
      render_(context_, buffer.data(), frames);
      std::this_thread::sleep_for(kBlockTime);
      lock.lock();
      // The buffer holds two floats per frame, left then right.
      for (int i = 0; i < frames; ++i) cards_->heard_.push_back({buffer[2 * i], buffer[2 * i + 1]});
      cards_->changed_.notify_all();
    }
  }

  const std::shared_ptr<FakeSoundCards> cards_;
  const RenderFunction render_;
  void* const context_;
  const std::string name_;
  // Guarded by the cards' mutex.
  bool started_ = false;
  bool lost_ = false;
  bool closing_ = false;
  std::thread thread_;
};

class FakeSoundCards::Backend_ : public OutputBackend {
 public:
  explicit Backend_(std::shared_ptr<FakeSoundCards> cards) : cards_(std::move(cards)) {}

  std::unique_ptr<OutputDevice> OpenDefault(RenderFunction render, void* context,
                                            std::string* error) override {
    std::lock_guard lock(cards_->mutex_);
    // With no card present the open fails; the failure is counted for WaitFailedOpens and waiters
    // are woken.
    if (!cards_->present_) {
      ++cards_->failedOpens_;
      cards_->changed_.notify_all();
      if (error != nullptr) *error = "no sound card plugged in";
      return nullptr;
    }
    // Pre-incrementing opens_ numbers devices from 1, which gives the names fake card 1, fake card
    // 2 and so on.
    auto device = std::make_unique<Device>(cards_, render, context, ++cards_->opens_);
    // The newest device becomes current, and PullOut marks only the current one.
    cards_->current_ = device.get();
    cards_->changed_.notify_all();
    return device;
  }

 private:
  const std::shared_ptr<FakeSoundCards> cards_;
};

std::unique_ptr<OutputBackend> FakeSoundCards::Backend() {
  // shared_from_this needs the cards to be owned by a shared_ptr already; the backend and each
  // device then keep them alive.
  return std::make_unique<Backend_>(shared_from_this());
}

void FakeSoundCards::SetPresent(bool present) {
  std::lock_guard lock(mutex_);
  // This affects only later opens; a device that is already open is left as it is.
  present_ = present;
}

void FakeSoundCards::PullOut() {
  {
    std::lock_guard lock(mutex_);
    // With no current device, pulling out does nothing.
    if (current_ != nullptr) current_->lost_ = true;
  }
  changed_.notify_all();
}

void FakeSoundCards::Allow(uint64_t frames) {
  {
    std::lock_guard lock(mutex_);
    budget_ += frames;
  }
  changed_.notify_all();
}

void FakeSoundCards::AllowAll() {
  {
    std::lock_guard lock(mutex_);
    // With an unlimited budget, devices render as fast as kBlockTime allows.
    budget_ = std::numeric_limits<uint64_t>::max();
  }
  changed_.notify_all();
}

template <typename Condition>
bool FakeSoundCards::Wait(Condition condition) {
  std::unique_lock lock(mutex_);
  // Returns false if the condition still fails after 20 seconds.
  return changed_.wait_for(lock, std::chrono::seconds(20), condition);
}

bool FakeSoundCards::WaitRendered(uint64_t frames) {
  return Wait([&] { return heard_.size() >= frames; });
}

bool FakeSoundCards::WaitForDevice(int number) {
  // The device must be started, not just opened; number counts every open so far, including
  // earlier devices.
  return Wait([&] { return opens_ >= number && current_ != nullptr && current_->started_; });
}

bool FakeSoundCards::WaitFailedOpens(int count) {
  return Wait([&] { return failedOpens_ >= count; });
}

int FakeSoundCards::Opens() const {
  std::lock_guard lock(mutex_);
  return opens_;
}

int FakeSoundCards::FailedOpens() const {
  std::lock_guard lock(mutex_);
  return failedOpens_;
}

bool FakeSoundCards::DeviceStarted() const {
  std::lock_guard lock(mutex_);
  return current_ != nullptr && current_->started_;
}

std::vector<FakeSoundCards::Frame> FakeSoundCards::Heard() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can read it while devices go on appending.
  return heard_;
}
