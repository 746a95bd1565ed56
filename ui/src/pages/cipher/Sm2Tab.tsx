import { useState } from "react";
import { Button } from "@/components/ui/button";
import { isEmpty, runCommand, showError } from "@/lib/page";
import { ALL_FORMATS, CIPHER_INPUT_FORMATS, ENCODED_FORMATS, ORDERS, PLAIN_OUTPUT_FORMATS } from "@/pages/cipher/choices";
import { CipherColumns, OptionCard, OptionRow } from "@/pages/cipher/parts";
import {
  type Field,
  SM2_DECRYPT_DEFAULTS,
  SM2_DECRYPT_EMPTY,
  SM2_ENCRYPT_DEFAULTS,
  SM2_ENCRYPT_EMPTY,
  type Sm2Card,
  sm2DecryptRecord,
  sm2EncryptRecord,
} from "@/pages/cipher/records";

export function Sm2Tab() {
  const [text, setText] = useState<Field>();
  const [publicKey, setPublicKey] = useState<Field>();
  const [privateKey, setPrivateKey] = useState<Field>();
  const [output, setOutput] = useState<Field>();
  const [enc, setEnc] = useState<Sm2Card>(SM2_ENCRYPT_DEFAULTS);
  const [dec, setDec] = useState<Sm2Card>(SM2_DECRYPT_DEFAULTS);

  // The output shows a success; a failure's text is the toast and the output stays.
  const showOutput = (msg: unknown) => setOutput(String(msg));
  const showFailure = (msg: unknown) => showError(String(msg));

  const generate = async () => {
    await runCommand<[string, string]>("get_sm2_keypair", {}, ([publicPart, privatePart]) => {
      setPublicKey(publicPart);
      setPrivateKey(privatePart);
    });
  };

  const encrypt = async () => {
    if (isEmpty(text) || isEmpty(publicKey)) return showError(SM2_ENCRYPT_EMPTY);
    await runCommand("sm2_encrypt", { sm2EncryptRequest: sm2EncryptRecord(enc, text, publicKey) }, showOutput, showFailure);
  };

  const decrypt = async () => {
    if (isEmpty(text) || isEmpty(privateKey)) return showError(SM2_DECRYPT_EMPTY);
    await runCommand("sm2_decrypt", { sm2EncryptRequest: sm2DecryptRecord(dec, text, privateKey) }, showOutput, showFailure);
  };

  return (
    <CipherColumns
      text={text}
      onText={setText}
      first={{ placeholder: "公钥", value: publicKey, onChange: setPublicKey }}
      second={{ placeholder: "私钥", value: privateKey, onChange: setPrivateKey }}
      output={output}
    >
      <Button variant="outline" onClick={generate}>
        生成随机密钥(Hex编码)
      </Button>
      <OptionCard button="加密" onPress={encrypt}>
        <OptionRow label="输入格式:" value={enc.inputFormat} choices={ALL_FORMATS} onChange={(v) => setEnc({ ...enc, inputFormat: v })} />
        <OptionRow label="输出格式:" value={enc.outputFormat} choices={ENCODED_FORMATS} onChange={(v) => setEnc({ ...enc, outputFormat: v })} />
        <OptionRow label="公钥(数据格式):" value={enc.keyFormat} choices={ENCODED_FORMATS} onChange={(v) => setEnc({ ...enc, keyFormat: v })} />
        <OptionRow label="密文顺序:" value={enc.order} choices={ORDERS} onChange={(v) => setEnc({ ...enc, order: v })} last />
      </OptionCard>
      <OptionCard button="解密" onPress={decrypt}>
        <OptionRow label="输入格式:" value={dec.inputFormat} choices={CIPHER_INPUT_FORMATS} onChange={(v) => setDec({ ...dec, inputFormat: v })} />
        <OptionRow label="输出格式:" value={dec.outputFormat} choices={PLAIN_OUTPUT_FORMATS} onChange={(v) => setDec({ ...dec, outputFormat: v })} />
        <OptionRow label="私钥(数据格式):" value={dec.keyFormat} choices={ENCODED_FORMATS} onChange={(v) => setDec({ ...dec, keyFormat: v })} />
        <OptionRow label="密文顺序:" value={dec.order} choices={ORDERS} onChange={(v) => setDec({ ...dec, order: v })} last />
      </OptionCard>
    </CipherColumns>
  );
}
