#pragma once

struct IslandItem;

// Desktop notifications of sales.
class SaleNotifier {
public:
    virtual ~SaleNotifier() = default;
    // Starts posting and returns at once; failures are the notifier's to log.
    virtual void post(const IslandItem& item) = 0;
};
