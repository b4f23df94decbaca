/*
 * Maps an errno to a DOS status in one switch, where the operation matters only for a full disk, a
 * read-only file system and an I/O error. Nothing here reads errno itself, so callers pass the
 * value they saved.
 */
#include "pc/kernel/host/host_errors.h"

#include <cerrno>

#include "pc/kernel/dos_errors.h"

namespace pc::kernel {

Status hostFailure(int err, HostOp op, bool inLastComponent) {
  const bool writing = op == HostOp::makeDir || op == HostOp::create || op == HostOp::write;
  // Creating a file or directory counts as writing yet touches the directory area: EIO in create
  // is a write fault there, in lookup a read fault.
  const Area area = op == HostOp::read || op == HostOp::write ? Area::data : Area::directory;
  switch (err) {
    case ENOENT:
      return Status::refused(inLastComponent ? error::fileNotFound : error::pathNotFound);
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return Status::refused(error::pathNotFound);
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case ETXTBSY:
      return Status::refused(error::accessDenied);
    case EMFILE:
    case ENFILE:
      return Status::refused(error::tooManyOpenFiles);
    case ENOSPC:
    case EDQUOT:
      // A write reports a full disk with a short count before it gets here.
      return Status::refused(op == HostOp::write ? error::accessDenied : error::cannotMake);
    case EROFS:
      return Status::writeProtected(area);
    case EIO:
      return Status::deviceError(writing ? device::writeFault : device::readFault, area,
                                 writing ? Transfer::write : Transfer::read);
    default:
      return Status::refused(error::accessDenied);
  }
}

bool hostIsFull(int err) {
  // EFBIG would fall to the default in hostFailure, so HostFile::writeDirect asks here first.
  return err == ENOSPC || err == EDQUOT || err == EFBIG;
}

Status lateWriteFault() {
  return Status::deviceError(device::writeFault, Area::data, Transfer::write);
}

}  // namespace pc::kernel
