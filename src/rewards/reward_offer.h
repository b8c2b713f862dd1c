#pragma once
// An offer shown to the player that a reward routine may pay once. Ad networks can deliver a
// reward notification twice, or late after the panel that asked for it is gone; a routine that
// pays through Take() pays only for an offer that is still open, and closes it by paying.
class RewardOffer {
 public:
  void Open() { open_ = true; }
  void Withdraw() { open_ = false; }
  bool IsOpen() const { return open_; }
  // True once per Open: the caller pays; false when there is nothing (left) to pay.
  bool Take() {
    if (!open_) return false;
    open_ = false;
    return true;
  }

 private:
  bool open_ = false;
};
