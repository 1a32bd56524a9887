/*
 * Runs queued tasks on a set of threads that grows on demand, and lets an owner wait for a group
 * of them. WorkerPool::run queues a task under mutex_, and serve, the loop of each thread, takes
 * it out, runs it unlocked and then calls its done. TaskGroup counts its tasks down through that
 * callback, and its wait sleeps until none is left.
 */
#include "engine/core/worker_pool.h"

#include <utility>

namespace vek {

WorkerPool& WorkerPool::instance() {
  static WorkerPool pool;
  return pool;
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::reserve(unsigned count) {
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    while (threads_.size() < count) startThread();
  } catch (const std::system_error&) {
    // The threads there are serve.
  }
}

// With two idle threads and one task waiting no thread is added; with two waiting both are spoken
// for, so a third starts.
void WorkerPool::run(std::function<void()> task, std::function<void()> done) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Each idle thread takes one task of those waiting.
  if (idle_ <= tasks_.size()) startThread();
  tasks_.push_back(Task{std::move(task), std::move(done)});
  lock.unlock();
  wake_.notify_one();
}

unsigned WorkerPool::threads() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<unsigned>(threads_.size());
}

void WorkerPool::startThread() {
  // The new thread first blocks on mutex_, which the caller holds. If it cannot start, the
  // exception leaves idle_ unchanged.
  threads_.emplace_back([this] { serve(); });
  ++idle_;
}

void WorkerPool::serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
    // Stopping ends a thread only once the queue is empty, so tasks already handed in still run.
    if (tasks_.empty()) return;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    --idle_;
    lock.unlock();
    task.work();
    task.work = nullptr;
    lock.lock();
    ++idle_;
    if (task.done) {
      lock.unlock();
      task.done();
      task.done = nullptr;
      lock.lock();
    }
  }
}

void TaskGroup::start(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before the hand-over, since the task may finish before run returns.
    ++running_;
  }
  try {
    WorkerPool::instance().run(std::move(task), [this] {
      // The last this touches: wait takes the same mutex before it returns.
      std::lock_guard<std::mutex> lock(mutex_);
      if (--running_ == 0) done_.notify_all();
    });
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
    throw;
  }
}

void TaskGroup::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace vek
