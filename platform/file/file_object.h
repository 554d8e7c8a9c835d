// The kernel object behind a file handle, shared by the file and mapping functions.
#pragma once

#include <unistd.h>

#include <string>

#include "kernel/kobject.h"

namespace cefs {

struct FileObject : ce::KObject {
  int fd = -1;
  bool canRead = false;
  bool canWrite = false;
  std::string host;  // the host path it was opened on (for logs and mappings)
  ~FileObject() override {
    if (fd >= 0) close(fd);
  }
};

}  // namespace cefs
