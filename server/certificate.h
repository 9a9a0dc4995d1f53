// SPDX-License-Identifier: MIT
#pragma once
// A self-signed certificate and its key, for a server on this machine: the game trusts the
// certificate itself as its extra CA file.
#include <string>
#include <vector>

namespace tronkel::server {

struct CertificateNames {
  std::vector<std::string> dns{"localhost"};
  std::vector<std::string> ip{"127.0.0.1", "::1"};
};

// Writes certPath (PEM) and keyPath (PEM, readable by its owner only). False with a one-line
// reason.
bool makeCertificate(const CertificateNames& names, int days, const std::string& certPath,
                     const std::string& keyPath, std::string& error);

}  // namespace tronkel::server
