// A scripted user of modal dialogs: each idle round of a modal loop takes
// the next step on the dialog on top; with none left the loop runs
// unattended (the dialog's own default answer).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "RkWin.h"
#include "RkWinTestModal.h"

namespace rktest {

using ModalStep = std::function<void(HWND dialog)>;

// The steps not taken yet stay in the queue handed back.
inline std::shared_ptr<std::deque<ModalStep>> respondWithSteps(std::vector<ModalStep> steps) {
  auto queue = std::make_shared<std::deque<ModalStep>>(steps.begin(), steps.end());
  rk::wintest::setModalResponder([queue](HWND dialog, int) {
    if (queue->empty()) return false;
    ModalStep next = std::move(queue->front());
    queue->pop_front();
    next(dialog);
    return true;
  });
  return queue;
}

}  // namespace rktest
