/*
 * Builds the version texts from FK3_VERSION and FK3_REVISION, dropping the git part when the
 * revision is empty.
 */
#include "host/version.h"

#include "fk3_revision.h"

namespace host {

std::string versionText() {
  std::string text = std::string("fk3-install ") + FK3_VERSION;
  const std::string revision = FK3_REVISION;
  if (!revision.empty()) text += " (git " + revision + ")";
  return text + "\n";
}

std::string programVersion() {
  return FK3_VERSION;
}

}  // namespace host
