#pragma once

#include "platform/core/Result.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace sys {

// Tells when a file is replaced or written and closed, by any process: the
// file's folder is watched with inotify, so a replacement by rename (how
// shared files are written) is seen too. The callback runs on the main
// queue. Stops when destroyed.
class FileChangeWatcher {
public:
    static core::Result<std::unique_ptr<FileChangeWatcher>> watch(std::string path, std::function<void()> changed);
    ~FileChangeWatcher();
    FileChangeWatcher(FileChangeWatcher const&) = delete;
    FileChangeWatcher& operator=(FileChangeWatcher const&) = delete;

private:
    FileChangeWatcher(int inotify, int stop, std::string name, std::function<void()> changed);
    void run();

    int m_inotify;
    int m_stop; // an eventfd that ends the watch
    std::string m_name;
    std::function<void()> m_changed;
    std::thread m_thread;
};

}
