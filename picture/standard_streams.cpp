/*
 * Probes descriptors 0 to 2 in ascending order and opens /dev/null on those closed.
 */
#include "picture/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zel::picture {

ClosedStreams fill_standard_descriptors() {
  bool closed[3] = {};
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed[fd] = true;
    const int opened = ::open("/dev/null", O_RDWR);
    // open takes the lowest free number, normally fd itself, but a lower one if an earlier open
    // failed.
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  return {closed[0], closed[1], closed[2]};
}

}  // namespace zel::picture
