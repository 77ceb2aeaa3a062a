/*
 * Turns error numbers into Japanese sentences for the user. The error_code overload passes values
 * of the system and generic categories to the int overload, whose switch returns a fixed text or,
 * for a number it does not list, a text that carries that number.
 */
#include "SystemError.h"

#include <cerrno>

namespace zano {

std::string systemErrorText(int error) {
  switch (error) {
    case 0: return "エラーはありません";
    case ENOENT: return "ファイルまたはフォルダがありません";
    case EACCES:
    case EPERM: return "アクセスが許可されていません";
    case EISDIR: return "ファイルではなくフォルダです";
    case ENOTDIR: return "途中の名前がフォルダではありません";
    case ENOSPC: return "ディスクの空きが足りません";
    case EDQUOT: return "ディスクの使用量の上限を超えました";
    case EFBIG: return "ファイルが大きすぎます";
    case EROFS: return "書き込みのできないディスクです";
    case EIO: return "ディスクの読み書きでエラーが起きました";
    case EEXIST: return "同じ名前のファイルがすでにあります";
    case ENAMETOOLONG: return "名前が長すぎます";
    case ELOOP: return "リンクをたどることはできません";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    case ENOMEM: return "メモリが足りません";
    case EBUSY:
    case ETXTBSY: return "使用中です";
    case EINVAL: return "指定が正しくありません";
    case ENODEV:
    case ENXIO: return "装置がありません";
    case ETIMEDOUT: return "時間切れになりました";
    case ECONNREFUSED: return "接続を拒否されました";
    case EHOSTUNREACH:
    case ENETUNREACH: return "接続先に届きません";
    case ECONNRESET: return "接続が切れました";
    default: return "システムエラー（番号 " + std::to_string(error) + "）";
  }
}

std::string systemErrorText(const std::error_code& error) {
  // Only these two categories are taken to hold errno values. The same number in another category
  // means something else, so that category's own message is returned, in whatever language it has.
  if (error.category() == std::system_category() || error.category() == std::generic_category())
    return systemErrorText(error.value());
  return error.message();
}

}  // namespace zano
