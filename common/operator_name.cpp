// The operator name's cut and its use as a logo file name. Window thread of the program;
// reads the status icons, changes nothing.
#include "operator_name.h"

#include "cestring.h"
#include "status_icons.h"

int OperatorTextLimit() { return (StatusIcons[4] || CellDataType) ? 9 : 12; }

void CutOperatorText(WCHAR* text, int size, int limit) {
  int len = (int)wcslen(text);
  if (len <= limit || limit < 2 || limit + 2 > size) return;
  text[limit - 2] = 0;
  wcscat_s(text, (size_t)size, u"...");
}

bool IsSafeFileNamePart(const WCHAR* text) {
  if (!text || !text[0]) return false;
  for (const WCHAR* p = text; *p; p++) {
    if (*p == u'\\' || *p == u'/' || *p == u':') return false;
    if (p[0] == u'.' && p[1] == u'.') return false;
  }
  return true;
}
