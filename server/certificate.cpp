// SPDX-License-Identifier: MIT
#include "server/certificate.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace tronkel::server {

namespace {

// Makes a P-256 key and an X.509 certificate signed with that same key, then writes both as PEM
// files. The certificate is filled in step by step while one flag remembers a failure, and the
// signature comes last because it covers everything set before it. Neither file is touched until
// signing has succeeded. The OpenSSL objects belong to smart pointers, so an early return frees
// them.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Freer<X509, X509_free>>;

// The certificate stands as both issuer and subject, so its public key must be set before the key
// identifiers are worked out, and the subject's identifier added before the authority's, which is
// read from it. X509_add_ext stores a copy, hence the free on both outcomes.
bool addExtension(X509* cert, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// Writes through a file created with the given permissions (the key's never readable by others,
// not even for a moment).
bool writePem(const std::string& path, mode_t mode, auto write) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  if (::fchmod(fd, mode) != 0) {  // a file that was there keeps its old permissions otherwise
    ::close(fd);
    return false;
  }
  FILE* f = ::fdopen(fd, "w");
  if (!f) {
    ::close(fd);
    return false;
  }
  // From here the FILE owns fd, and fclose alone closes it.
  bool ok = write(f) == 1;
  // Flush and sync stand before ok in the chain so that a failed write does not skip them; the
  // data must leave the FILE's buffer before fsync can put it on disk.
  ok = std::fflush(f) == 0 && ::fsync(fd) == 0 && ok;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool makeCertificate(const CertificateNames& names, int days, const std::string& certPath,
                     const std::string& keyPath, std::string& error) {
  Key key(EVP_EC_gen("P-256"));
  Cert cert(X509_new());
  if (!key || !cert) {
    error = "cannot make a key";
    return false;
  }
  X509* c = cert.get();
  unsigned char serial[16];
  bool ok = X509_set_version(c, 2) == 1 && RAND_bytes(serial, sizeof serial) == 1;
  serial[0] &= 0x7f;  // a positive serial number
  if (ok) {
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    ok = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(c)) != nullptr;
    BN_free(bn);
  }
  // Valid from an hour ago, so a client whose clock runs a little behind accepts it at once; 365
  // days make 31536000 seconds.
  ok = ok && X509_gmtime_adj(X509_getm_notBefore(c), -3600) &&
       X509_gmtime_adj(X509_getm_notAfter(c), long(days) * 86400) &&
       X509_set_pubkey(c, key.get()) == 1;
  const std::string cn = names.dns.empty() ? "localhost" : names.dns.front();
  X509_NAME* subject = X509_get_subject_name(c);
  ok = ok &&
       X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                  reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1,
                                  0) == 1 &&
       X509_set_issuer_name(c, subject) == 1;
  std::string san;
  for (const std::string& d : names.dns) san += (san.empty() ? "DNS:" : ",DNS:") + d;
  for (const std::string& ip : names.ip) san += (san.empty() ? "IP:" : ",IP:") + ip;
  // Its own authority, so that a client can trust it directly.
  ok = ok && addExtension(c, NID_basic_constraints, "critical,CA:TRUE") &&
       addExtension(c, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
       addExtension(c, NID_ext_key_usage, "serverAuth") &&
       addExtension(c, NID_subject_key_identifier, "hash") &&
       addExtension(c, NID_authority_key_identifier, "keyid:always") &&
       (san.empty() || addExtension(c, NID_subject_alt_name, san)) &&
       X509_sign(c, key.get(), EVP_sha256()) > 0;
  if (!ok) {
    error = "cannot make the certificate";
    return false;
  }
  if (!writePem(keyPath, 0600, [&](FILE* f) {
        return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
      })) {
    error = "cannot write " + keyPath;
    return false;
  }
  if (!writePem(certPath, 0644, [&](FILE* f) { return PEM_write_X509(f, c); })) {
    error = "cannot write " + certPath;
    return false;
  }
  return true;
}

}  // namespace tronkel::server
