import { useState } from "react";
import { runCommand, showError } from "@/lib/page";
import { ALL_FORMATS, CIPHER_INPUT_FORMATS, ENCODED_FORMATS, KEY_IV_FORMATS, MODES, PLAIN_OUTPUT_FORMATS } from "@/pages/cipher/choices";
import { CipherColumns, OptionCard, OptionRow } from "@/pages/cipher/parts";
import {
  type Field,
  SM4_DECRYPT_DEFAULTS,
  SM4_ENCRYPT_DEFAULTS,
  type Sm4Card,
  sm4EncryptCheck,
  sm4Record,
} from "@/pages/cipher/records";

export function Sm4Tab() {
  const [text, setText] = useState<Field>();
  const [key, setKey] = useState<Field>();
  const [iv, setIv] = useState<Field>();
  const [output, setOutput] = useState<Field>();
  const [enc, setEnc] = useState<Sm4Card>(SM4_ENCRYPT_DEFAULTS);
  const [dec, setDec] = useState<Sm4Card>(SM4_DECRYPT_DEFAULTS);

  const send = async (cmd: "sm4_encrypt" | "sm4_decrypt", card: Sm4Card) => {
    // The output shows a success; a failure's text is the toast and the output stays.
    await runCommand(
      cmd,
      { sm4EncryptRequest: sm4Record(card, text, key, iv) },
      (msg) => setOutput(String(msg)),
      (msg) => showError(String(msg)),
    );
  };

  const encrypt = async () => {
    const problem = sm4EncryptCheck(enc.mode, text, key, iv);
    if (problem) return showError(problem);
    await send("sm4_encrypt", enc);
  };

  // Decryption checks nothing: the command answers empty fields itself.
  const decrypt = () => send("sm4_decrypt", dec);

  return (
    <CipherColumns
      text={text}
      onText={setText}
      first={{ placeholder: "秘钥", value: key, onChange: setKey }}
      second={{ placeholder: "IV", value: iv, onChange: setIv }}
      output={output}
    >
      <OptionCard button="加密" onPress={encrypt}>
        <OptionRow label="输入格式:" value={enc.inputFormat} choices={ALL_FORMATS} onChange={(v) => setEnc({ ...enc, inputFormat: v })} />
        <OptionRow label="输出格式:" value={enc.outputFormat} choices={ENCODED_FORMATS} onChange={(v) => setEnc({ ...enc, outputFormat: v })} />
        <OptionRow label="秘钥/IV:" value={enc.keyFormat} choices={KEY_IV_FORMATS} onChange={(v) => setEnc({ ...enc, keyFormat: v })} />
        <OptionRow label="加密模式:" value={enc.mode} choices={MODES} onChange={(v) => setEnc({ ...enc, mode: v })} last />
      </OptionCard>
      <OptionCard button="解密" onPress={decrypt}>
        <OptionRow label="输入格式:" value={dec.inputFormat} choices={CIPHER_INPUT_FORMATS} onChange={(v) => setDec({ ...dec, inputFormat: v })} />
        <OptionRow label="输出格式:" value={dec.outputFormat} choices={PLAIN_OUTPUT_FORMATS} onChange={(v) => setDec({ ...dec, outputFormat: v })} />
        <OptionRow label="秘钥/IV:" value={dec.keyFormat} choices={KEY_IV_FORMATS} onChange={(v) => setDec({ ...dec, keyFormat: v })} />
        <OptionRow label="解密模式:" value={dec.mode} choices={MODES} onChange={(v) => setDec({ ...dec, mode: v })} last />
      </OptionCard>
    </CipherColumns>
  );
}
