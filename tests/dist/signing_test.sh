#!/usr/bin/env bash
# Signing a release and putting its detached signatures back on a clean
# unsigned build (scripts/sign, scripts/attach-signatures), with a throwaway
# certificate authority made here: it issues a publisher's code-signing
# certificate and the certificate of a time-stamp server on loopback.
# - The program and its launcher, signed from a PKCS#12 file with a password,
#   as make dist signs them: each verifies against the authority, not against
#   another; the password is in no argument and no output, and its folder is
#   gone; without its signature each is the unsigned build again; its
#   signature on a fresh copy of the unsigned build gives the signed bytes. A
#   signature over a modified program does not verify, nor is it attached. A
#   wrong password signs nothing.
# - The installer package of the signed programs (scripts/msi.py), signed from
#   PEM files: the same, except that osslsigncode lays out a package anew when
#   it takes its signature off, so that the package without its signature is
#   checked by putting the signature back on it.
# - A release made by scripts/release.py --sign: a signature for each
#   program and the package, and the archive's programs verify. Then the same
#   run with a time-stamp server that fails at its third request (the
#   package's): no release file is left in its output. The signed release, rebuilt with
#   --signatures 60 days later, when the certificates have expired and with
#   no revocation list to be had (the certificate names one on a closed
#   port), gives the same bytes. Signing without a time stamp is refused
#   unless asked for.
# Leaves, packed with the signed programs, SCRATCH/dist/eduroam5g-VERSION-
# windows-x64.zip for scripts/check-archives and the signed package
# SCRATCH/dist/eduroam5g-VERSION-windows-x64.msi for scripts/check-msi to run
# and install under Wine; the signed programs are in SCRATCH/signed.
# Usage: signing_test.sh BUILD SCRATCH   (BUILD: the Windows build tree)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: signing_test.sh BUILD SCRATCH" >&2; exit 2; }
build=$(realpath "$1")
scratch=$(realpath -m "$2")
scripts=$(realpath "$(dirname "$0")/../../scripts")
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# authority NAME SUBJECT; certificate NAME SUBJECT EXTENDED_KEY_USAGE
authority() {
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days 2 \
    -subj "/CN=$2" -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
}
certificate() {
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -subj "/CN=$2" 2>/dev/null |
    openssl x509 -req -CA ca.pem -CAkey ca.key -days 2 -out "$1.pem" 2>/dev/null -extfile <(
      printf 'basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\n'
      printf 'extendedKeyUsage=critical,%s\n' "$3"
      printf 'crlDistributionPoints=URI:http://127.0.0.1:9/authority.crl\n')
}
authority ca "eduroam5g test authority"
authority stranger "another authority"
certificate publisher "eduroam5g test publisher" codeSigning
certificate tsa "eduroam5g test time stamps" timeStamping
export PASSWORD='pass word; $(not run) "x"'
openssl pkcs12 -export -in publisher.pem -inkey publisher.key -certfile ca.pem \
  -out publisher.p12 -passout env:PASSWORD

# The time-stamp server: openssl ts answers each request.
cat >tsa.cnf <<'CONFIG'
[tsa]
default_tsa = test
[test]
serial = tsa.serial
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
ess_cert_id_alg = sha256
CONFIG
echo 01 >tsa.serial
python3 - >tsa.port <<'PYTHON' &
import http.server
import subprocess


class Server(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        # tsa.budget, when there, holds how many more requests are answered.
        try:
            with open("tsa.budget") as budget:
                left = int(budget.read())
            if left == 0:
                self.send_error(500)
                return
            with open("tsa.budget", "w") as budget:
                budget.write(str(left - 1))
        except FileNotFoundError:
            pass
        reply = subprocess.run(
            ["openssl", "ts", "-reply", "-config", "tsa.cnf", "-queryfile", "/dev/stdin",
             "-signer", "tsa.pem", "-inkey", "tsa.key", "-chain", "ca.pem", "-out", "/dev/stdout"],
            input=query, capture_output=True, check=True).stdout
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Server)
print(server.server_port, flush=True)
server.serve_forever()
PYTHON
tsa_pid=$!
trap 'kill "$tsa_pid"' EXIT
for _ in $(seq 300); do
  [ -s tsa.port ] && break
  sleep 0.1
done
[ -s tsa.port ] || fail "the time-stamp server did not start"
export SIGN_TIMESTAMP_URL=http://127.0.0.1:$(cat tsa.port)

# osslsigncode as the scripts call it, through a wrapper that notes its
# arguments and the modes of a password file and its folder.
real=$(command -v osslsigncode)
mkdir bin
cat >bin/osslsigncode <<WRAPPER
#!/usr/bin/env bash
printf '%s\n' "\$*" >>"$scratch/arguments"
previous=
for argument; do
  [ "\$previous" != -readpass ] || stat -c %a "\$(dirname "\$argument")" "\$argument" >>"$scratch/modes"
  previous=\$argument
done
exec "$real" "\$@"
WRAPPER
chmod +x bin/osslsigncode
export PATH=$scratch/bin:$PATH SIGN_CAFILE=$scratch/ca.pem

# verify TRUSTED FILE: osslsigncode's own check, against the authority TRUSTED
# (the revocation list named is nowhere).
verify() {
  "$real" verify -CAfile "$1" -TSA-CAfile "$1" -ignore-crl -in "$2" >verify.log 2>&1
}
# flip FILE: one byte of its code changed.
flip() {
  python3 -c 'import sys; d = bytearray(open(sys.argv[1], "rb").read()); d[4096] ^= 0xff
open(sys.argv[1], "wb").write(d)' "$1"
}

# The programs, as make dist signs them.
unsigned=$build/eduroam5g.exe
programs=(eduroam5g.exe eduroam5g-launcher.exe)
mkdir signed tmp fresh
for program in "${programs[@]}"; do cp "$build/$program" signed/; done
SIGN_PKCS12=publisher.p12 SIGN_PKCS12_PASSWORD=$PASSWORD TMPDIR=$scratch/tmp \
  "$scripts/sign" signatures "${programs[@]/#/signed/}" >sign.log 2>&1 || { cat sign.log; fail "sign"; }
! grep -qF "$PASSWORD" sign.log arguments || fail "the password was shown"
[ "$(cat modes)" = "$(printf '700\n600\n700\n600')" ] ||
  fail "the password's folders and files have the modes $(cat modes), not 700 and 600"
[ -z "$(ls -A tmp)" ] || fail "sign left $(ls tmp) behind"
for program in "${programs[@]}"; do
  verify ca.pem "signed/$program" || { cat verify.log; fail "the signed $program does not verify"; }
  grep -Eq 'Message digest algorithm +: SHA256' verify.log || fail "$program's digest is not SHA-256"
  openssl pkcs7 -in "signatures/$program.sig" -outform DER | openssl asn1parse -inform DER >signature.txt
  grep -q ':1.3.6.1.4.1.311.3.3.1$' signature.txt || fail "$program's signature has no RFC 3161 time stamp"
  ! verify stranger.pem "signed/$program" || fail "$program verifies against another authority"
  rm -f removed.exe
  osslsigncode remove-signature -in "signed/$program" -out removed.exe >/dev/null
  cmp removed.exe "$build/$program" || fail "$program without its signature is not the unsigned build"
  cp "$build/$program" fresh/
  "$scripts/attach-signatures" signatures "fresh/$program" >/dev/null
  cmp "fresh/$program" "signed/$program" || fail "the signature on the unsigned $program is not the signed one"
done
"$scripts/dist.py" "$build" dist signed >/dev/null

# A signature over a modified program.
mkdir modified
cp "$unsigned" modified/
flip modified/eduroam5g.exe
cp modified/eduroam5g.exe modified.exe
! "$scripts/attach-signatures" signatures modified/eduroam5g.exe >attach.log 2>&1 ||
  fail "the signature was attached to a modified program"
cmp modified/eduroam5g.exe modified.exe || fail "a refused signature changed the program"
cp signed/eduroam5g.exe tampered.exe
flip tampered.exe
! verify ca.pem tampered.exe || fail "a signed program modified afterwards verifies"

# A wrong password.
mkdir wrong
cp "$unsigned" wrong/
! SIGN_PKCS12=publisher.p12 SIGN_PKCS12_PASSWORD=wrong "$scripts/sign" wrong/signatures \
  wrong/eduroam5g.exe >wrong.log 2>&1 || fail "signed with a wrong password"
cmp wrong/eduroam5g.exe "$unsigned" || fail "a failed signing changed the program"
[ ! -e wrong/signatures/eduroam5g.exe.sig ] || fail "a failed signing wrote a signature"
! SIGN_PKCS12=publisher.p12 SIGN_PKCS12_PASSWORD=$PASSWORD SIGN_TIMESTAMP_URL= "$scripts/sign" \
  wrong/signatures wrong/eduroam5g.exe >wrong.log 2>&1 || fail "signed without a time stamp"
cmp wrong/eduroam5g.exe "$unsigned" || fail "a refused signing changed the program"

# The installer package of the signed program, signed from PEM files.
package=$("$scripts/msi.py" "$build" signed dist)
name=$(basename "$package")
mkdir msi msi-fresh msi-removed
cp "$package" msi/
SIGN_CERT=publisher.pem SIGN_KEY=publisher.key "$scripts/sign" signatures "msi/$name" \
  >sign.log 2>&1 || { cat sign.log; fail "sign (MSI)"; }
verify ca.pem "msi/$name" || { cat verify.log; fail "the signed package does not verify"; }
cp "$package" msi-fresh/
"$scripts/attach-signatures" signatures "msi-fresh/$name" >/dev/null
cmp "msi-fresh/$name" "msi/$name" || fail "the signature on the unsigned package is not the signed package"
osslsigncode remove-signature -in "msi/$name" -out "msi-removed/$name" >/dev/null
"$scripts/attach-signatures" signatures "msi-removed/$name" >/dev/null
cmp "msi-removed/$name" "msi/$name" || fail "the package without its signature lost some of its contents"
cp "msi/$name" "$package"

# A whole release, signed; then the same run failing half-way.
version=$(sed -n 's/^version=//p' "$build/release-info")
mkdir -p release/dist
printf 'the test bundle' >"release/dist/eduroam5g-$version-windows-x64-tests.zip"
export SIGN_PKCS12=publisher.p12 SIGN_PKCS12_PASSWORD=$PASSWORD
"$scripts/release.py" "$build" release/dist --sign >release.log 2>&1 || { cat release.log; fail "release"; }
cp -r release/dist published
for file in "${programs[@]}" "eduroam5g-$version-windows-x64.msi"; do
  [ -f "published/signatures/$file.sig" ] || fail "the release has no signature of $file"
done
python3 -m zipfile -e "published/eduroam5g-$version-windows-x64.zip" published-zip
for program in "${programs[@]}"; do
  verify ca.pem "published-zip/$program" || { cat verify.log; fail "the release's $program does not verify"; }
done
echo 2 >tsa.budget
! "$scripts/release.py" "$build" release/dist --sign >release.log 2>&1 ||
  fail "a release whose time stamps failed half-way succeeded"
rm tsa.budget
[ "$(ls -A release/dist)" = "eduroam5g-$version-windows-x64-tests.zip" ] ||
  fail "a failed release left in its output: $(ls release/dist)"
unset SIGN_PKCS12 SIGN_PKCS12_PASSWORD

# The signed release rebuilt when its certificates have expired, offline.
mkdir -p rebuilt/dist
cp "published/eduroam5g-$version-windows-x64-tests.zip" rebuilt/dist/
faketime -f +60d "$scripts/release.py" "$build" rebuilt/dist --signatures published/signatures \
  >rebuild.log 2>&1 || { cat rebuild.log; fail "the release did not rebuild 60 days later"; }
for file in $(cd published && find . -type f); do
  cmp "published/$file" "rebuilt/dist/$file" || fail "the rebuilt release differs: $file"
done

echo "Signed, verified, taken off and put back: the programs and an MSI package; a release"\
  "failing half-way leaves none; an expired release rebuilds offline."
