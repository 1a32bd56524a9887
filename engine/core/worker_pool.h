// WorkerPool: threads kept for the life of the process that run the tasks handed to them, so that
// a burst of work on several cores (the chunks of a load) pays neither for starting threads nor
// for ending them. A task runs on an idle thread of the pool, or on a new one when every thread is
// busy; a thread that finishes its task waits for the next. The pool owns its threads; the one
// pool is ended, its threads joined, when the process exits.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vek {

class WorkerPool {
 public:
  // The process's pool, made on first use.
  static WorkerPool& instance();

  WorkerPool() = default;
  // Waits for the tasks handed in, then joins the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Starts threads until the pool holds count of them, so that the tasks to come find them
  // waiting; fewer when no more can be started.
  void reserve(unsigned count);
  // Runs task (which must not throw) on a thread of the pool, as soon as one is idle; starts one
  // when no thread is idle for it. Then, once the thread counts as idle again, done (when given)
  // on the same thread, so that whoever done tells finds the thread free for the next task.
  // Throws std::system_error when none is idle and none can be started.
  void run(std::function<void()> task, std::function<void()> done = nullptr);
  // The threads the pool holds.
  unsigned threads();

 private:
  void serve();
  // Under mutex_: starts one more thread.
  void startThread();

  std::mutex mutex_;
  std::condition_variable wake_;
  struct Task {
    std::function<void()> work;
    std::function<void()> done;
  };
  std::deque<Task> tasks_;
  std::vector<std::thread> threads_;
  unsigned idle_ = 0;
  bool stop_ = false;
};

// Tasks on the process's pool that their owner waits for: wait returns once every task started
// has returned. The destructor waits too, so the group outlives its tasks.
class TaskGroup {
 public:
  TaskGroup() = default;
  ~TaskGroup() { wait(); }
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  // Runs task (which must not throw) on the pool; throws std::system_error as WorkerPool::run.
  void start(std::function<void()> task);
  void wait();

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  unsigned running_ = 0;
};

}  // namespace vek
