#include "model/storeworker.h"

#include "model/store.h"
#include "model/storecontext.h"

StoreWorker::StoreWorker(Store& store)
    : m_context(store.openContext()) {
    m_thread.setMaxThreadCount(1);
    m_thread.setExpiryTimeout(-1);
}

StoreWorker::~StoreWorker() {
    // A screen closed while its figures were read need not wait for them.
    m_context->interrupt();
    m_thread.waitForDone();
}
