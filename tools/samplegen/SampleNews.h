#pragma once
// Sample market news for a new program folder: for a few news codes of the shipped master,
// the latest month as a monthly news database and the two months before it as the text
// files the host-log converter writes, so that the news windows show something at once.
namespace zano::sample {

// Writes the news of the three months up to `to` (yyyymmdd) under InfoDir of the
// environment in force. False when a file could not be written.
bool WriteNews(int to);

}  // namespace zano::sample
