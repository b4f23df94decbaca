/*
 * Hands out one fixed, ordered list of file names by reference. The list is a function-local
 * static, so it is built on the first call and shared by all callers after that.
 */
#include "test_support/expected_manifest.h"

namespace test_support {

const std::vector<std::string>& expectedManifest() {
  static const std::vector<std::string> names = {
      "FK.COM",       "FK.HLP",       "FK.CFG",       "FKUPDATE.COM", "LABEL.COM",
      "LABEL.DAT",    "BLOC.DAT",     "FK3FULL.RPT",  "FK3FULHP.RPT", "FK3COND.RPT",
      "FK3CONHP.RPT", "FK3FULLS.XRF", "FKXFULHP.XRF", "FK3CONDS.XRF", "FKXCONHP.XRF",
      "FX80-3.LBL",   "FX80-I.LBL",   "FX80-5.LBL",   "EPS-EX3.LBL",  "EPS-EXI.LBL",
      "EPS-EX5.LBL",  "HP-5164.LBL",  "HP-5196L.LBL", "HP-5196C.LBL", "HP-5196R.LBL",
      "HP-5197.LBL",  "HP-5262.LBL",  "HP-5381.LBL",  "HP-5381C.LBL", "CATALOG.IDX",
      "CATALOG.FLS",  "CATALOG.CMT",  "INSTALL.BAT",  "WAIT.COM",     "README.EXE",
      "README.DOC"};
  return names;
}

}  // namespace test_support
