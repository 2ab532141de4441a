#pragma once

enum class SaleSound;

// Plays the sale sounds; without `force`, a sound within 0.6 s of the last one is skipped.
class SaleSoundPlayer {
public:
    virtual ~SaleSoundPlayer() = default;
    virtual void play(SaleSound sound, bool force) = 0;
};
