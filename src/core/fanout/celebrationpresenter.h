#pragma once

struct Celebration;

// The full-screen milestone celebration; a new one replaces the one on screen.
class CelebrationPresenter {
public:
    virtual ~CelebrationPresenter() = default;
    virtual void show(const Celebration& celebration) = 0;
};
