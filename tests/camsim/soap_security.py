"""WS-Security user-name tokens as ONVIF cameras check them.

digest(nonce, created, password) = Base64(SHA-1(nonce bytes + created + password)).
"""

import base64
import binascii
import hashlib

NS_WSSE = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd"
NS_WSSE11 = "http://docs.oasis-open.org/wss/oasis-wss-wssecurity-secext-1.1.xsd"
NS_WSU = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd"
DIGEST_TYPE = ("http://docs.oasis-open.org/wss/2004/01/"
               "oasis-200401-wss-username-token-profile-1.0#PasswordDigest")


def digest(nonce_b64, created, password):
    nonce = base64.b64decode(nonce_b64, validate=True)
    sha = hashlib.sha1(nonce + created.encode("utf-8") + password.encode("utf-8")).digest()
    return base64.b64encode(sha).decode("ascii")


def token_of(header):
    """The user-name token of a SOAP Header element as a dict, or None."""
    if header is None:
        return None
    for ns in (NS_WSSE, NS_WSSE11):
        tok = header.find("{%s}Security/{%s}UsernameToken" % (ns, ns))
        if tok is None:
            continue
        pw = tok.find("{%s}Password" % ns)
        nonce = tok.find("{%s}Nonce" % ns)
        created = tok.find("{%s}Created" % NS_WSU)
        user = tok.find("{%s}Username" % ns)
        return {"id": tok.get("{%s}Id" % NS_WSU),
                "username": user.text if user is not None else None,
                "password": pw.text if pw is not None else None,
                "password_type": pw.get("Type") if pw is not None else None,
                "nonce": nonce.text if nonce is not None else None,
                "nonce_encoding": nonce.get("EncodingType") if nonce is not None else None,
                "created": created.text if created is not None else None}
    return None


def check(token, user, password):
    """'ok', 'missing' or 'bad' for a token against the camera's account."""
    if token is None:
        return "missing"
    if token["username"] != user or token["password_type"] != DIGEST_TYPE:
        return "bad"
    if not token["nonce"] or not token["created"]:
        return "bad"
    try:
        expected = digest(token["nonce"], token["created"], password)
    except (binascii.Error, ValueError):
        return "bad"
    return "ok" if expected == (token["password"] or "").strip() else "bad"
