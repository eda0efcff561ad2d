#pragma once

// The program's three files, relative to the working directory. The folder
// "./arv/" is never created by the program.
namespace arv {
inline constexpr const char* kModelFile = "./arv/model";
inline constexpr const char* kLangFile = "./arv/lang";
inline constexpr const char* kAccountFile = "./arv/account.dt";
} // namespace arv
